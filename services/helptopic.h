// The help windows the other windows open; the help folder shows one per topic.
#pragma once

#include <cstddef>

namespace kaldex::help {

/// The help window of each working window.
enum class HelpTopic {
    UsingKaldex,  // the main window
    Overlay,      // the composite graph
    Browse,
    Subtraction,
    Indentation,  // the full curve analysis
    Fitting,      // the contact-mechanics fits
};
inline constexpr std::size_t kHelpTopicCount = 6;

}  // namespace kaldex::help
