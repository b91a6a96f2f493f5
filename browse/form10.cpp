#include "browse/form10.h"

#include <QListWidget>
#include <QMouseEvent>

#include "widgets/twips.h"

namespace kaldex {

Form10::Form10(AppContext& ctx, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ctx_(ctx) {
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(QStringLiteral("Selected Browse Files"));
    setFont(ui::SansFont(8.25, true));
    lstSelected = new QListWidget(this);
    lstSelected->setObjectName(QStringLiteral("lstSelected"));
    lstSelected->setEnabled(false);
    ui::Place(lstSelected, 0, 0, 3375, 2595);
    ui::SetFixedTwipSize(this, 3615, 2880);
}

void Form10::mousePressEvent(QMouseEvent* e) {
    e->accept();
    hide();
}

}  // namespace kaldex
