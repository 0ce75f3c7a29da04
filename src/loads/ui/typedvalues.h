#pragma once
// The load tools answer as their entries are typed: each change takes the
// values that read into their fields. What is typed at last may still be
// refused by 计算 ("1e30", whose "1e3" was taken on the way; an emptied entry
// taken as 0): the fields then go back to what they held before the typing.
#include <utility>
#include <vector>

class TypedValues {
public:
    // `field` is about to take a value as it is typed: its value before is kept
    // (once, until the next PutBack or Forget).
    void Keep(float& field) {
        for (const auto& kept : kept_)
            if (kept.first == &field) return;
        kept_.emplace_back(&field, field);
    }
    // A refusal: every kept field holds its value from before the typing again.
    void PutBack() {
        for (const auto& [field, value] : kept_) *field = value;
        kept_.clear();
    }
    // The values typed were taken: nothing to put back.
    void Forget() { kept_.clear(); }

private:
    std::vector<std::pair<float*, float>> kept_;
};
