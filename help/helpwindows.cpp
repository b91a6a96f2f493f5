/*
 * Holds one window for each help topic, built up front and kept hidden, an about window made on
 * its first show, and a version window made on demand. The help and about windows are owned here.
 * The version window deletes itself on close, after which the QPointer is null, so the next
 * ShowVersion builds a fresh one.
 */
#include "help/helpwindows.h"

#include <utility>

#include "help/helpwindow.h"
#include "help/versionrecord.h"
#include "help/versionwindow.h"
#include "widgets/windowkit.h"

namespace kaldex::help {

namespace {

constexpr int kHelpWidth = 9600;
constexpr int kHelpHeight = 6600;

// In HelpTopic order.
constexpr HelpWindowLayout kHelpLayouts[] = {
    {"Form13", "Help for KALDEX", "txtKALDEX", "using.txt", false, kHelpWidth, kHelpHeight},
    {"Form11", "Help for Overlay", "txtOverlayHelp", "overlay.txt", false, kHelpWidth, kHelpHeight},
    {"Form12", "Browse Help", "txtBrowseHelp", "browse.txt", false, kHelpWidth, kHelpHeight},
    {"Form16", "Subtraction Window Help", "txtSubtractHelp", "subtraction.txt", false, kHelpWidth,
     kHelpHeight},
    {"Form18", "Indentation Help", "txtIndentHelp", "indentation.txt", false, kHelpWidth,
     kHelpHeight},
    {"frmFitHelp", "Fitting Help", "txtFitHelp", "fitting.txt", false, kHelpWidth, kHelpHeight},
};
constexpr HelpWindowLayout kAboutLayout = {
    "Form7", "About....KALDEX", "txtAbout", "about.txt", true, 6000, 4200};

// kHelpLayouts is indexed by topic, so it must have exactly one entry per topic.
static_assert(std::size(kHelpLayouts) == kHelpTopicCount);

}  // namespace

HelpWindows::HelpWindows() {
    for (std::size_t i = 0; i < kHelpTopicCount; ++i)
        help_[i] = std::make_unique<HelpWindow>(kHelpLayouts[i]);
}

HelpWindows::~HelpWindows() {
    // Only a version window that is still open is deleted here; a closed one has already deleted
    // itself and left the pointer null, and deleting null does nothing.
    delete version_.data();
}

HelpWindow* HelpWindows::Help(HelpTopic topic) const {
    // The topic's enum value is its index in help_, as in kHelpLayouts.
    return help_[static_cast<std::size_t>(topic)].get();
}

VersionWindow* HelpWindows::Version() const {
    return version_;
}

void HelpWindows::ShowHelp(HelpTopic topic, std::function<void()> whenHidden) {
    ui::ShowModal(Help(topic), std::move(whenHidden));
}

void HelpWindows::ShowAbout(std::function<void()> whenHidden) {
    if (!about_) about_ = std::make_unique<HelpWindow>(kAboutLayout);
    ui::ShowModal(about_.get(), std::move(whenHidden));
}

void HelpWindows::ShowVersion(std::function<void()> whenHidden) {
    // The record is read each time the window is built.
    if (!version_) version_ = new VersionWindow(ProgramVersion());
    ui::ShowModal(version_, std::move(whenHidden));
}

}  // namespace kaldex::help
