// Small helpers for building windows in code.
#pragma once

#include <QAction>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QString>
#include <QWidget>

#include "widgets/twips.h"

namespace kaldex::ui {

/// Gives a control its name (also its objectName) and returns it.
template <typename T>
T* Named(T* control, const char* name) {
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

/// A named label with the given caption, placed at (left, top) twips when left >= 0; width and
/// height < 0 keep its size hint.
inline QLabel* NewLabel(QWidget* parent, const QString& name, const QString& caption = {},
                        int left = -1, int top = -1, int width = -1, int height = -1) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    if (left >= 0) Place(label, left, top, width, height);
    return label;
}

/// An empty named label with a sunken border: a readout.
inline QLabel* NewBorderedLabel(QWidget* parent, const QString& name, int left, int top, int width,
                                int height) {
    QLabel* label = NewLabel(parent, name, QString(), left, top, width, height);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return label;
}

/// Adds a named item to a menu.
inline QAction* NamedAction(QMenu* menu, const QString& caption, const char* name,
                            const QKeySequence& shortcut = {}) {
    QAction* action = Named(menu->addAction(caption), name);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    return action;
}

/// Fills a widget's background with a colour written as &H00BBGGRR.
inline void SetBackground(QWidget* widget, unsigned int bgr) {
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, BgrColor(bgr));
    widget->setPalette(palette);
}

/// Fixes a window's client area (below its menu bar, when it has one) at the layout's size in
/// twips. The layouts give client sizes: their controls reach down to the bottom edge.
inline void SetFixedClientTwipSize(QWidget* window, int width, int height,
                                   const QMenuBar* menu = nullptr) {
    const int menuHeight = menu ? menu->sizeHint().height() : 0;
    window->setFixedSize(Px(width), Px(height) + menuHeight);
}

}  // namespace kaldex::ui
