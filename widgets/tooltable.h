// A mouse dispatch written as rows: (event, button, conditions) -> action, first match wins.
#pragma once

#include <Qt>
#include <initializer_list>
#include <vector>

namespace kaldex::ui {

enum class MouseEvent { Press, Move, Release };

/// Which buttons a row accepts. For a press or release: the button that changed; for a move:
/// the buttons held (Left means "left held", None means "no button held").
enum class ButtonMatch { Any, Left, Right, None };

/// Conditions of a row on the window's flags (a bit mask the window defines): every bit of
/// `set` must be on and every bit of `clear` off; other bits do not matter.
struct FlagCondition {
    unsigned set = 0;
    unsigned clear = 0;
    bool Holds(unsigned flags) const { return (flags & set) == set && (flags & clear) == 0; }
};

/// After a matching row with `Then::Stop` the search ends; with `Then::Continue` the rows below
/// are searched too (for "and afterwards" rows, such as a popup after a readout).
enum class Then { Stop, Continue };

template <typename Action>
struct ToolRow {
    MouseEvent event;
    ButtonMatch button;
    FlagCondition when;
    Action action;
    Then then = Then::Stop;
};

inline bool ButtonMatches(ButtonMatch match, Qt::MouseButtons buttons) {
    switch (match) {
        case ButtonMatch::Any:
            return true;
        case ButtonMatch::Left:
            return buttons.testFlag(Qt::LeftButton);
        case ButtonMatch::Right:
            return buttons.testFlag(Qt::RightButton);
        case ButtonMatch::None:
            return buttons == Qt::NoButton;
    }
    return false;
}

/// Rows matched in order; Pick returns the actions of the first matching row (and of the
/// following matching rows while a matching row says Then::Continue). No matching row: empty.
template <typename Action>
class ToolTable {
  public:
    using Row = ToolRow<Action>;

    ToolTable() = default;
    ToolTable(std::initializer_list<Row> rows) : rows_(rows) {}

    void Add(const Row& row) { rows_.push_back(row); }
    const std::vector<Row>& Rows() const { return rows_; }

    std::vector<Action> Pick(MouseEvent event, Qt::MouseButtons buttons, unsigned flags) const {
        std::vector<Action> out;
        for (const Row& row : rows_) {
            if (row.event != event || !ButtonMatches(row.button, buttons) || !row.when.Holds(flags))
                continue;
            out.push_back(row.action);
            if (row.then == Then::Stop) break;
        }
        return out;
    }

  private:
    std::vector<Row> rows_;
};

}  // namespace kaldex::ui
