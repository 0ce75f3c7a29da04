#pragma once
// A name of a drawing's tables (layer, line type, text style, registered
// application) as an entity carries it: a pointer to one copy of the name kept
// for the life of the program. A large drawing's hundreds of thousands of
// entities name a handful of layers and styles, so each carries 8 bytes where
// it carried a string, and copying or comparing two names is a pointer's work.
// The copies are never freed (a program meets few names) and never change, so
// any thread may read them while others add names.
#include <iosfwd>
#include <string>
#include <string_view>

namespace kv::drawing {

class TableName {
public:
    TableName() noexcept : name_(&Empty()) {}
    TableName(std::string_view name);
    TableName(const std::string& name) : TableName(std::string_view(name)) {}
    TableName(const char* name) : TableName(name ? std::string_view(name) : std::string_view()) {}

    const std::string& str() const noexcept { return *name_; }
    std::string_view view() const noexcept { return *name_; }
    operator const std::string&() const noexcept { return *name_; }
    operator std::string_view() const noexcept { return *name_; }
    const char* c_str() const noexcept { return name_->c_str(); }
    bool empty() const noexcept { return name_->empty(); }
    std::size_t size() const noexcept { return name_->size(); }
    void clear() noexcept { name_ = &Empty(); }

    // Layer "0", every drawing's first layer and an entity's own.
    static TableName Zero() {
        static const TableName zero("0");
        return zero;
    }

    // One copy of each name: equal names are the same pointer.
    friend bool operator==(TableName a, TableName b) noexcept { return a.name_ == b.name_; }
    friend bool operator==(TableName a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(TableName a, const std::string& b) noexcept { return a.view() == b; }
    friend bool operator==(TableName a, const char* b) noexcept { return a.view() == std::string_view(b ? b : ""); }
    friend auto operator<=>(TableName a, TableName b) noexcept { return a.view() <=> b.view(); }

private:
    // Made on first use, so that names made while other static objects start
    // are whole.
    static const std::string& Empty() noexcept {
        static const std::string empty;
        return empty;
    }
    const std::string* name_;
};

std::ostream& operator<<(std::ostream& out, TableName name);

}  // namespace kv::drawing
