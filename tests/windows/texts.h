// Checks that a window's texts show whole: each caption within its label, each option frame's
// controls within the frame.
#pragma once

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

#include "widgets/elidedlabel.h"

namespace kaldex {

/// Whether the label's whole text lies within it, in the font it draws with.
inline ::testing::AssertionResult ShowsWholeText(const QLabel* label) {
    const int width = QFontMetrics(label->font()).horizontalAdvance(label->text());
    const int room = label->contentsRect().width() - 2 * label->margin();
    if (width <= room) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << label->objectName().toStdString() << " \"" << label->text().toStdString()
           << "\" needs " << width << " px of " << room;
}

/// Every shown one-line caption of window (elided labels aside: they elide on purpose) shows
/// its whole text, and every frame holds its controls whole.
inline void ExpectTextsWhole(const QWidget* window) {
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(window) || label->wordWrap() || label->text().isEmpty() ||
            qobject_cast<const ui::ElidedLabel*>(label))
            continue;
        EXPECT_TRUE(ShowsWholeText(label));
    }
    for (const QGroupBox* frame : window->findChildren<QGroupBox*>()) {
        if (!frame->isVisibleTo(window)) continue;
        EXPECT_GE(frame->width(), QFontMetrics(frame->font()).horizontalAdvance(frame->title()))
            << frame->objectName().toStdString();
        for (const QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isVisibleTo(frame)) continue;
            EXPECT_TRUE(frame->rect().contains(child->geometry()))
                << frame->objectName().toStdString() << " " << child->objectName().toStdString();
        }
    }
}

}  // namespace kaldex
