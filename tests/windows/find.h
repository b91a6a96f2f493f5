// Finding a window's controls by objectName: the names of the layouts, the only way tests
// reach controls.
#pragma once

#include <gtest/gtest.h>

#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <stdexcept>
#include <vector>

namespace kaldex {

/// The control of the given type and objectName under window; a missing one fails the test.
template <typename T>
T* Find(const QObject* window, const QString& name) {
    T* found = window ? window->findChild<T*>(name) : nullptr;
    if (!found) {
        ADD_FAILURE() << "no control named " << name.toStdString();
        throw std::runtime_error("missing control " + name.toStdString());
    }
    return found;
}
template <typename T>
T* Find(const QObject* window, const char* name) {
    return Find<T>(window, QString::fromLatin1(name));
}
/// Entry index of a numbered control: "chkSelect" and 2 find "chkSelect2".
template <typename T>
T* Find(const QObject* window, const char* name, int index) {
    return Find<T>(window, QString::fromLatin1(name) + QString::number(index));
}
/// Entries name0, name1, ... up to the first missing one.
template <typename T>
std::vector<T*> FindNumbered(const QObject* window, const char* name) {
    std::vector<T*> found;
    for (int i = 0;; ++i) {
        T* control = window->findChild<T*>(QString::fromLatin1(name) + QString::number(i));
        if (!control) break;
        found.push_back(control);
    }
    return found;
}
template <typename T>
std::size_t CountNumbered(const QObject* window, const char* name) {
    return FindNumbered<T>(window, name).size();
}

}  // namespace kaldex
