// Small helpers for building this folder's windows in code.
#pragma once

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QPalette>
#include <QString>
#include <QWidget>

#include "widgets/twips.h"

namespace kaldex {

/// Gives a control its name (also its objectName) and returns it.
template <typename T>
T* Named(T* control, const char* name) {
    control->setObjectName(QString::fromLatin1(name));
    return control;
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
    palette.setColor(QPalette::Window, ui::BgrColor(bgr));
    widget->setPalette(palette);
}

}  // namespace kaldex
