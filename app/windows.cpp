#include <utility>

#include "app/appcontext.h"
#include "app/form1.h"
#include "app/form3.h"
#include "app/form4.h"
#include "browse/form10.h"
#include "browse/form5.h"
#include "browse/form9.h"
#include "graph/form14.h"
#include "graph/form2.h"

namespace kaldex {

namespace {
template <typename Window>
void Destroy(Window*& window) {
    delete std::exchange(window, nullptr);
}
}  // namespace

void CreateWindows(AppContext& ctx) {
    // Top-level windows without a parent: each is deleted by DestroyWindows.
    ctx.form1 = new Form1(ctx);
    ctx.form2 = new Form2(ctx);
    ctx.form4 = new Form4(ctx);
    ctx.form5 = new Form5(ctx);
    ctx.form9 = new Form9(ctx);
    ctx.form10 = new Form10(ctx);
    ctx.form14 = new Form14(ctx);
    ctx.form3 = new Form3(ctx);
    ctx.form1->StartUp();
}

void DestroyWindows(AppContext& ctx) {
    // Reverse order; each pointer is cleared as its window goes, so no destructor meets a
    // window that is gone.
    Destroy(ctx.form3);
    Destroy(ctx.form14);
    Destroy(ctx.form10);
    Destroy(ctx.form9);
    Destroy(ctx.form5);
    Destroy(ctx.form4);
    Destroy(ctx.form2);
    Destroy(ctx.form1);
}

}  // namespace kaldex
