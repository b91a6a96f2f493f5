// Program-wide change signals: a window that shows some program data listens here instead of
// being written into by another window.
#pragma once

#include <QObject>
#include <QString>

namespace kaldex {

class Notifier : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

  signals:
    /// A new comment line; shown is the text the comment labels show.
    void commentChanged(const QString& shown);
    /// CurrentSet has new names (a load, an overlay handed over from the browse window).
    void curveSetChanged();
    /// The composite graph now shows the current set (plotted), or was left (closed).
    void compositeSetShown();
    void compositeSetClosed();
    /// The browse window's selected set gained or lost a file.
    void selectedSetChanged();
    /// The measurement log gained lines, was saved or cleared.
    void measurementLogChanged();
};

}  // namespace kaldex
