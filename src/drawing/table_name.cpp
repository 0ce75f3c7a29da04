#include "drawing/table_name.h"

#include <array>
#include <deque>
#include <functional>
#include <mutex>
#include <ostream>
#include <unordered_map>

namespace kv::drawing {

namespace {

// Every name met so far. The strings sit in a deque, which never moves what it
// holds, and the index's keys are views of them.
struct Names {
    std::mutex mutex;
    std::deque<std::string> kept;
    std::unordered_map<std::string_view, const std::string*> index;
};

// Never destroyed: names stay valid in objects that outlive the others at exit.
Names& AllNames() {
    union Holder {
        Names names;
        Holder() : names() {}
        ~Holder() {}
    };
    static Holder holder;
    return holder.names;
}

const std::string* Keep(std::string_view name) {
    Names& all = AllNames();
    std::lock_guard lock(all.mutex);
    if (auto it = all.index.find(name); it != all.index.end()) return it->second;
    const std::string& kept = all.kept.emplace_back(name);
    all.index.emplace(kept, &kept);
    return &kept;
}

}  // namespace

TableName::TableName(std::string_view name) : name_(&Empty()) {
    if (name.empty()) return;
    // The names a thread met last, by their hash: a drawing names the same few
    // again and again (a file read names them for every entity), and these need
    // no lock.
    constexpr std::size_t kRecent = 64;
    thread_local std::array<const std::string*, kRecent> recent{};
    const std::string*& slot = recent[std::hash<std::string_view>{}(name) % kRecent];
    if (!slot || *slot != name) slot = Keep(name);
    name_ = slot;
}

std::ostream& operator<<(std::ostream& out, TableName name) { return out << name.view(); }

}  // namespace kv::drawing
