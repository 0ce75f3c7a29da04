#include "drawing/table_name.h"

#include <array>
#include <mutex>
#include <ostream>
#include <unordered_map>

namespace kv::drawing {

namespace {

// Every name some handle holds, by its text (a view of the node's own).
struct Names {
    std::mutex mutex;
    std::unordered_map<std::string_view, TableName::Node*> index;
};

// Never destroyed: handles in objects that outlive the others at exit still
// let their names go.
Names& AllNames() {
    union Holder {
        Names names;
        Holder() : names() {}
        ~Holder() {}
    };
    static Holder holder;
    return holder.names;
}

}  // namespace

// A count falls to zero only under the lock, and a name is found in the index
// only under it: no handle is made to a name on its way out.
void TableName::Release(Node* node) noexcept {
    long refs = node->refs.load(std::memory_order_relaxed);
    while (refs > 1)
        if (node->refs.compare_exchange_weak(refs, refs - 1, std::memory_order_acq_rel, std::memory_order_relaxed))
            return;
    Names& all = AllNames();
    {
        std::lock_guard lock(all.mutex);
        if (node->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
        all.index.erase(node->text);
    }
    delete node;
}

TableName::TableName(std::string_view name) {
    if (name.empty()) return;
    // The names a thread met last, by their hash: a drawing names the same few
    // again and again (a file read names them for every entity), and these need
    // no lock. They hold their names, so a thread keeps at most these alive.
    constexpr std::size_t kRecent = 64;
    thread_local std::array<TableName, kRecent> recent;
    TableName& slot = recent[std::hash<std::string_view>{}(name) % kRecent];
    if (slot.node_ && slot.node_->text == name) {
        *this = slot;
        return;
    }
    Names& all = AllNames();
    {
        std::lock_guard lock(all.mutex);
        if (auto it = all.index.find(name); it != all.index.end()) {
            node_ = it->second;
            node_->refs.fetch_add(1, std::memory_order_relaxed);
        } else {
            node_ = new Node{std::string(name)};
            all.index.emplace(node_->text, node_);
        }
    }
    slot = *this;
}

std::size_t TableName::Count() {
    Names& all = AllNames();
    std::lock_guard lock(all.mutex);
    return all.index.size();
}

std::ostream& operator<<(std::ostream& out, const TableName& name) { return out << name.view(); }

}  // namespace kv::drawing
