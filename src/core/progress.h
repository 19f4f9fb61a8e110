#pragma once
// The progress counter as the core sees it: long loops report through this
// interface; the screens show the progress window, tests record the calls.
#include <string_view>

namespace qor {

class Progress {
public:
    virtual ~Progress() = default;
    // Resets the count and shows the description with the given maximum.
    virtual void start(std::string_view description, int maximum) = 0;
    // Advances the count by one.
    virtual void step() = 0;
    // Hides the counter.
    virtual void finish() = 0;
};

// A counter that shows nothing.
class NoProgress final : public Progress {
public:
    void start(std::string_view, int) override {}
    void step() override {}
    void finish() override {}
};

}  // namespace qor
