// The help, about and version windows behind one small interface for the other windows' menus.
#pragma once

#include <QPointer>
#include <cstddef>
#include <functional>
#include <memory>

#include "services/helptopic.h"

namespace kaldex::help {

class HelpWindow;
class VersionWindow;

class HelpWindows {
  public:
    /// Loads the help windows, hidden; the about and version windows wait to be shown.
    HelpWindows();
    ~HelpWindows();
    HelpWindows(const HelpWindows&) = delete;
    HelpWindows& operator=(const HelpWindows&) = delete;

    /// Each Show displays its window modally; whenHidden runs once when it is left again.
    void ShowHelp(HelpTopic topic, std::function<void()> whenHidden = {});
    void ShowAbout(std::function<void()> whenHidden = {});
    void ShowVersion(std::function<void()> whenHidden = {});

    HelpWindow* Help(HelpTopic topic) const;
    /// Null until first shown.
    HelpWindow* About() const { return about_.get(); }
    /// Null when it is not open (its button unloads it).
    VersionWindow* Version() const;

  private:
    std::unique_ptr<HelpWindow> help_[kHelpTopicCount];
    std::unique_ptr<HelpWindow> about_;
    QPointer<VersionWindow> version_;
};

}  // namespace kaldex::help
