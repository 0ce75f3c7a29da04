#pragma once
// A name of a drawing's tables (layer, line type, text style, registered
// application) as an entity carries it: a counted handle to one copy of the
// name shared by every drawing that uses it. A large drawing's hundreds of
// thousands of entities name a handful of layers and styles, so each carries 8
// bytes where it carried a string, and comparing two names, or finding one in a
// drawing's tables, is a pointer's work. A name goes with the last handle to it,
// so the names of a file read go with the last drawing that uses them. Any
// thread may make, copy and drop handles while others do.
#include <atomic>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

namespace kv::drawing {

class TableName {
public:
    TableName() noexcept = default;
    TableName(std::string_view name);
    TableName(const std::string& name) : TableName(std::string_view(name)) {}
    TableName(const char* name) : TableName(name ? std::string_view(name) : std::string_view()) {}
    TableName(const TableName& other) noexcept : node_(other.node_) {
        if (node_) node_->refs.fetch_add(1, std::memory_order_relaxed);
    }
    TableName(TableName&& other) noexcept : node_(std::exchange(other.node_, nullptr)) {}
    TableName& operator=(TableName other) noexcept {
        std::swap(node_, other.node_);
        return *this;
    }
    ~TableName() {
        if (node_) Release(node_);
    }

    const std::string& str() const noexcept { return node_ ? node_->text : Empty(); }
    std::string_view view() const noexcept { return str(); }
    operator const std::string&() const noexcept { return str(); }
    operator std::string_view() const noexcept { return str(); }
    const char* c_str() const noexcept { return str().c_str(); }
    bool empty() const noexcept { return !node_; }
    std::size_t size() const noexcept { return str().size(); }
    void clear() noexcept { *this = TableName(); }

    // Layer "0", every drawing's first layer and an entity's own.
    static const TableName& Zero() {
        static const TableName zero("0");
        return zero;
    }

    // The number of distinct names alive (held by some handle).
    static std::size_t Count();

    // One copy of each name: equal names are the same handle.
    friend bool operator==(const TableName& a, const TableName& b) noexcept { return a.node_ == b.node_; }
    friend bool operator==(const TableName& a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const TableName& a, const std::string& b) noexcept { return a.view() == b; }
    friend bool operator==(const TableName& a, const char* b) noexcept {
        return a.view() == std::string_view(b ? b : "");
    }
    friend auto operator<=>(const TableName& a, const TableName& b) noexcept { return a.view() <=> b.view(); }

    // Hashes the handle, not the text: tables find a name in constant time.
    struct Hash {
        std::size_t operator()(const TableName& name) const noexcept {
            return std::hash<const void*>{}(name.node_);
        }
    };

    struct Node {
        std::string text;
        std::atomic<long> refs{1};
    };

private:
    static void Release(Node* node) noexcept;
    static const std::string& Empty() noexcept {
        static const std::string empty;
        return empty;
    }
    Node* node_ = nullptr;
};

std::ostream& operator<<(std::ostream& out, const TableName& name);

}  // namespace kv::drawing
