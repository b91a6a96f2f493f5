// Texts a user must read whole: captions and readouts that are not cut short, folder and file
// lists that show their rows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include "graph/compositegraph.h"
#include "graph/readoutspanel.h"
#include "tests/windows/appfixture.h"
#include "tests/windows/find.h"
#include "tests/windows/texts.h"
#include "widgets/twips.h"

namespace kaldex {
namespace {

TEST(ReadoutTexts, AnIntegrationEndPointShowsItsWholeTextInsideItsFrame) {
    // The graph's client at its layout size, in the graph's font.
    QWidget client;
    client.setFont(ui::SansFont(8.25));
    client.resize(ui::Px(9990), ui::Px(6885));
    ReadoutsPanel panel(&client);
    client.show();
    const auto* frame = Find<QGroupBox>(&client, "Frame2");
    struct Case {
        int x;
        float y, forceConstant;
        const char* text;
        bool widerThanTheLabel;  // in the graph's font, at the layout's label width
    };
    const Case cases[] = {
        {211, 100, 0.1f, "( 211.00 nm, 10.0000 nN)", false},
        {-1234, -4000, 0.1f, "( -1234.00 nm, -400.0000 nN)", true},
        {40950, 65535, 1.5f, "( 40950.00 nm, 98302.5000 nN)", true},
    };
    const QFontMetrics graphFont(client.font());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(graphFont.horizontalAdvance(QString::fromLatin1(c.text)) > ui::Px(2175),
                  c.widerThanTheLabel);
        for (int end : {1, 2}) {
            panel.SetIntegrationEnd(end, {c.x, c.y}, c.forceConstant);
            const auto* label = Find<QLabel>(&client, end == 1 ? "lblInt1" : "lblInt2");
            EXPECT_EQ(label->text(), QString::fromLatin1(c.text));
            EXPECT_TRUE(ShowsWholeText(label));
            EXPECT_TRUE(frame->rect().contains(label->geometry()))
                << label->geometry().right() << " of " << frame->width();
        }
    }
}

class WindowTexts : public AppFixture {
  protected:
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
        AppFixture::TearDown();
    }
};

TEST_F(WindowTexts, TheMainWindowsCaptionsAndThreeRowsOfADeepFolderShow) {
    // Deep down, with long names: the rows are wider than the list.
    QDir deep(source.path());
    for (const char* name :
         {"measurements_of_the_second_cantilever", "polystyrene_films_spin_coated"})
        ASSERT_TRUE(deep.mkdir(name) && deep.cd(name));
    for (const char* name :
         {"aaa_first_run_with_the_long_name", "bbb_second_run_with_the_long_name"})
        ASSERT_TRUE(deep.mkdir(name));
    mainWindow->show();
    ASSERT_TRUE(mainWindow->SetSourceFolder(deep.path()));
    ASSERT_TRUE(mainWindow->SetDestinationFolder(deep.path()));
    QApplication::processEvents();
    // At the default size every caption shows whole too.
    ExpectTextsWhole(mainWindow);
    for (const char* name : {"Dir1", "Dir2"}) {
        SCOPED_TRACE(name);
        auto* list = Find<QListWidget>(mainWindow, name);
        ASSERT_GT(list->count(), 4);
        const int rowHeight = list->visualItemRect(list->item(0)).height();
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
        EXPECT_GE(list->viewport()->height() / rowHeight, 3)
            << list->viewport()->height() << " / " << rowHeight;
    }
}

// A screen a little lower than the graph: a vertical scroll bar takes its room from the client's
// width, which then scrolls a few pixels sideways. At rest and scrolled down, the key hints
// at the right show whole beside the scroll bar.
TEST_F(WindowTexts, TheGraphsCaptionsAndKeyHintsShowBesideAScrollBar) {
    for (int i = 0; i < 3; ++i) WriteCurve(QStringLiteral("c%1.001").arg(i), 128, i + 1);
    OverlayNames({"c0.001", "c1.001", "c2.001"});
    CompositeGraph* graph = hub->Graph();
    ASSERT_TRUE(graph->isVisible());
    ExpectTextsWhole(graph);
    auto* scroll = Find<QScrollArea>(graph, "clientScrollArea");
    graph->resize(graph->width(), graph->height() - 100);
    QApplication::processEvents();
    ASSERT_TRUE(scroll->verticalScrollBar()->isVisible());
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    scroll->horizontalScrollBar()->setValue(0);
    QApplication::processEvents();
    for (const char* name : {"Label11", "Label12", "Label13"}) {
        SCOPED_TRACE(name);
        const auto* hint = Find<QLabel>(graph, name);
        EXPECT_TRUE(ShowsWholeText(hint));
        EXPECT_EQ(hint->font(), Find<QLabel>(graph, "Label13")->font()) << "one size for all";
        const QRect inView(hint->mapTo(scroll->viewport(), QPoint(0, 0)), hint->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(inView))
            << inView.right() << " of " << scroll->viewport()->width();
    }
}

}  // namespace
}  // namespace kaldex
