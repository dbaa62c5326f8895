// A program's resources: registered ones replace the library's defaults of
// their kind and id, lookups of other modules find nothing, WinLoadPointer
// copies pointer resources, frames with FCF_ICON show their icon, and
// registrations are refused while the window system runs or when their
// data is malformed.
#include <tirel/resources.h>

#include <functional>

#include "platform/pm/pointers.h"
#include "platform/pm/resources.h"
#include "pm_fixture.h"

// Has C linkage and reports a registration result like the tirel_register functions. The tests
// rely on it for menu 1, dialog 100 and a 2 x 2 pointer 260, and call it before start(), since
// registrations are refused later.
extern "C" int c_register_sample_resources(void);

namespace pm_test {
namespace {

// Registrations happen before the window system starts, so these tests
// start it themselves.
class PmResources : public ::testing::Test {
 protected:
  // Registrations outlast a test, so each one begins by dropping them. The result also proves that
  // no window system is left running, as the reset would be refused then.
  void SetUp() override { ASSERT_EQ(tirel_reset_resources(), TIREL_RESOURCE_DONE); }
  // Ending the window system must come before the reset, which is refused while it runs. The check
  // is needed because a test may have ended it already or never started it.
  void TearDown() override {
    if (window_system_running()) WinTerminate(1);
    EXPECT_EQ(tirel_reset_resources(), TIREL_RESOURCE_DONE);
  }
  // To be called once a test has made its registrations. A failed ASSERT in here leaves only this
  // helper, not the test that called it.
  void start() {
    ASSERT_EQ(WinInitialize(0), 1u);
    ASSERT_NE(WinCreateMsgQueue(1, 0), 0u);
  }
};

// Resource pixels carry their opacity in the top byte: FF is opaque and 00 lets the background
// through. Screen pixels read back in these tests have no such byte.
constexpr uint32_t red = 0xFFFF0000, clear = 0x00FFFFFF, blue = 0xFF0000FF;

TEST_F(PmResources, RegisteredResourcesReplaceTheDefaultOfTheirKindAndIdOnly) {
  ASSERT_EQ(c_register_sample_resources(), TIREL_RESOURCE_DONE);
  // Two rows of three pixels, one row after the other: red, clear, clear, then red, blue, blue.
  const uint32_t icon[] = {red, clear, clear, red, blue, blue};
  ASSERT_EQ(tirel_register_icon(7, 3, 2, icon), TIREL_RESOURCE_DONE);
  start();

  // Module 0 is the program itself. Id 1 also has a default menu, which is empty, so finding the
  // "~File" item shows that the registered one took its place.
  const MenuTemplate *menu = find_menu_resource(0, 1);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->items.size(), 1u);
  EXPECT_EQ(menu->items[0].text, "~File");
  EXPECT_EQ(menu->items[0].id, 100);
  ASSERT_EQ(menu->items[0].submenu.size(), 3u);
  EXPECT_EQ(menu->items[0].submenu[0].text, "~Open...\tCtrl+O");
  EXPECT_EQ(menu->items[0].submenu[1].text, "");
  EXPECT_EQ(menu->items[0].submenu[1].style, 4);
  EXPECT_EQ(menu->items[0].submenu[2].id, 102);

  const DialogTemplate *find = find_dialog_resource(0, 100);
  ASSERT_NE(find, nullptr);
  EXPECT_EQ(find->title, "Find");
  EXPECT_EQ(find->frame_flags, 0x0201u);
  EXPECT_EQ(find->cx, 220);
  ASSERT_EQ(find->items.size(), 2u);
  EXPECT_EQ(find->items[1].window_class, WC_ENTRYFIELD);
  EXPECT_EQ(find->items[1].id, 11);
  EXPECT_EQ(find->items[1].x, 64);
  const DialogTemplate *modeless = find_dialog_resource(0, 101);  // still the default
  ASSERT_NE(modeless, nullptr);
  EXPECT_EQ(modeless->title, "Dialog");
  EXPECT_TRUE(modeless->items.empty());

  const IconTemplate *seven = find_icon_resource(0, 7);
  ASSERT_NE(seven, nullptr);
  EXPECT_EQ(seven->width, 3);
  // The whole pixels are compared, opacity included, so the clear ones must be kept as given.
  EXPECT_EQ(seven->pixels, std::vector<uint32_t>(icon, icon + 6));
  const IconTemplate *one = find_icon_resource(0, 1);  // the default icon stays
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->width, 16);

  // Only the program (module 0) has resources; ids not registered give none.
  struct Lookup {
    const char *what;
    const void *found;
  };
  // The first four ids do exist in module 0, so only the module number can make them fail. The
  // other four ask module 0 for ids that are neither registered nor defaults. The lookups run
  // while this table is built, and the loop below just checks their results.
  const Lookup none[] = {{"menu of module 1", find_menu_resource(1, 1)},
                         {"icon of module 1", find_icon_resource(1, 7)},
                         {"dialog of module 1", find_dialog_resource(1, 100)},
                         {"pointer of module 1", find_pointer_resource(1, 260)},
                         {"menu 2", find_menu_resource(0, 2)},
                         {"icon 8", find_icon_resource(0, 8)},
                         {"dialog 102", find_dialog_resource(0, 102)},
                         {"pointer 262", find_pointer_resource(0, 262)}};
  for (const Lookup &l : none) EXPECT_EQ(l.found, nullptr) << l.what;
}

TEST_F(PmResources, TheDefaultsStandWhenNothingIsRegistered) {
  start();
  const MenuTemplate *menu = find_menu_resource(0, 1);
  ASSERT_NE(menu, nullptr);
  // The default menu is found but has no items, so callers must expect an empty menu as well as a
  // null result.
  EXPECT_TRUE(menu->items.empty());
  for (ULONG id : {100u, 101u}) {
    const DialogTemplate *d = find_dialog_resource(0, id);
    ASSERT_NE(d, nullptr) << id;
    EXPECT_GT(d->cx, 0);
    EXPECT_GT(d->cy, 0);
  }
  // The crosses: arms 1 and 3 pixels wide through the hot spot.
  for (auto [id, arm] : {std::pair{260u, 1}, std::pair{261u, 3}}) {
    // The first width pixels are the top row, which only the upright arm crosses. The number of
    // opaque pixels there is thus the arm's thickness: 1 for pointer 260 and 3 for 261.
    const PointerTemplate *p = find_pointer_resource(0, id);
    ASSERT_NE(p, nullptr) << id;
    int opaque_in_top_row = 0;
    for (int32_t x = 0; x < p->width; ++x) opaque_in_top_row += p->pixels[size_t(x)] >> 24 == 0xFF;
    EXPECT_EQ(opaque_in_top_row, arm) << id;
    // Pixels lie row after row, so the hot spot is at hot_y * width + hot_x, and there the cross
    // must be opaque black.
    EXPECT_EQ(p->pixels[size_t(p->hot_y * p->width + p->hot_x)], 0xFF000000u) << id;
  }
}

TEST_F(PmResources, WinLoadPointerCopiesThePointerResource) {
  ASSERT_EQ(c_register_sample_resources(), TIREL_RESOURCE_DONE);  // pointer 260: 2 × 2
  start();
  HPOINTER mine = WinLoadPointer(HWND_DESKTOP, 0, 260);
  HPOINTER again = WinLoadPointer(HWND_DESKTOP, 0, 260);
  HPOINTER thick = WinLoadPointer(HWND_DESKTOP, 0, 261);
  ASSERT_NE(mine, 0u);
  // Loading the same resource twice gives two handles, which the destruction further down relies
  // on.
  EXPECT_NE(again, mine);
  const PointerTemplate *picture = pointer_picture(mine);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width, 2);
  EXPECT_EQ(picture->hot_x, 1);
  // The 2 x 2 picture is opaque black, two fully transparent pixels, then opaque white.
  EXPECT_EQ(picture->pixels, (std::vector<uint32_t>{0xFF000000u, 0, 0, 0xFFFFFFFFu}));
  ASSERT_NE(pointer_picture(thick), nullptr);
  // Pointer 261 keeps its default picture, 16 wide, beside the registered 260.
  EXPECT_EQ(pointer_picture(thick)->width, 16);
  // A module other than 0 and an id without a resource both give the null handle.
  EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, 1, 260), 0u);
  EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, 0, 262), 0u);

  EXPECT_TRUE(WinSetPointer(HWND_DESKTOP, mine));
  EXPECT_EQ(shown_pointer(), mine);
  WinShowPointer(HWND_DESKTOP, false);
  // While the pointer is hidden this gives 0, not the handle that was set.
  EXPECT_EQ(shown_pointer(), 0u);
  WinShowPointer(HWND_DESKTOP, true);
  EXPECT_TRUE(WinDestroyPointer(mine));
  // A destroyed handle has no picture any more, while the second copy keeps its own.
  EXPECT_EQ(pointer_picture(mine), nullptr);
  EXPECT_NE(pointer_picture(again), nullptr) << "each load is a pointer of its own";

  // The system pointers are pictures too, their hot spots on an opaque pixel.
  for (int32_t id : {SPTR_ARROW, SPTR_TEXT, SPTR_WAIT}) {
    const PointerTemplate *s = pointer_picture(WinQuerySysPointer(HWND_DESKTOP, id, false));
    ASSERT_NE(s, nullptr) << id;
    ASSERT_EQ(s->pixels.size(), size_t(s->width * s->height)) << id;
    // A hot spot on a transparent pixel would make the pointer act beside what the user sees, so
    // its opacity must be full.
    EXPECT_EQ(s->pixels[size_t(s->hot_y * s->width + s->hot_x)] >> 24, 0xFFu) << id;
  }
}

TEST_F(PmResources, RegistrationsAreRefusedWhileTheWindowSystemRuns) {
  const uint32_t pixel = red;
  const tirel_menu_item item{"Item", 5, 1, 0, nullptr, 0};
  const tirel_dialog dialog{"Late", 0, 0, 0, 0, 100, 100, nullptr, 0};
  // The same calls are made twice, once while the window system runs and once after it has ended.
  // They hold references to item, dialog and pixel, so those must live as long as this list.
  std::vector<std::pair<const char *, std::function<int()>>> calls = {
      {"menu", [&] { return tirel_register_menu(1, &item, 1); }},
      {"dialog", [&] { return tirel_register_dialog(100, &dialog); }},
      {"icon", [&] { return tirel_register_icon(1, 1, 1, &pixel); }},
      {"pointer", [&] { return tirel_register_pointer(260, 1, 1, 0, 0, &pixel); }},
      {"reset", [] { return tirel_reset_resources(); }}};
  start();
  for (auto &[what, call] : calls) EXPECT_EQ(call(), TIREL_RESOURCE_STARTED) << what;
  // Refusal must also leave the data alone: each resource that the calls tried to replace is still
  // the default.
  EXPECT_TRUE(find_menu_resource(0, 1)->items.empty());
  EXPECT_EQ(find_dialog_resource(0, 100)->title, "Dialog");
  EXPECT_EQ(find_icon_resource(0, 1)->width, 16);
  EXPECT_EQ(find_pointer_resource(0, 260)->width, 16);

  // Once it has ended, a program may register again before the next start.
  ASSERT_TRUE(WinTerminate(1));
  // The calls run in order and the last one is the reset, which drops what the four before it
  // registered. That is why the menu is registered once more before the start.
  for (auto &[what, call] : calls) EXPECT_EQ(call(), TIREL_RESOURCE_DONE) << what;
  ASSERT_EQ(tirel_register_menu(1, &item, 1), TIREL_RESOURCE_DONE);
  start();
  EXPECT_EQ(find_menu_resource(0, 1)->items.size(), 1u);
}

TEST_F(PmResources, MalformedDataIsRefusedAndChangesNothing) {
  // As many pixels as the largest picture below needs, so that a refused size is refused for its
  // numbers and not for missing data.
  const uint32_t pixels[65 * 65] = {};
  const tirel_menu_item plain{"Plain", 1, 1, 0, nullptr, 0};
  // Nine menus deep: each item opens the next.
  tirel_menu_item chain[9];
  // Item i opens a menu holding only item i + 1, and the last, chain[8], opens none. Registering
  // from chain[0] makes nine menus, from chain[1] eight.
  for (int i = 0; i < 9; ++i) chain[i] = tirel_menu_item{"Deeper", uint16_t(i + 1), 1, 0, i < 8 ? &chain[i + 1] : nullptr, i < 8 ? 1 : 0};
  // Claims three submenu items but gives no array for them.
  const tirel_menu_item broken_submenu{"Broken", 2, 1, 0, nullptr, 3};
  const tirel_dialog_item no_class{nullptr, "x", 0, 1, 0, 0, 10, 10};
  const tirel_dialog_item too_small{WC_BUTTON, "x", 0, 1, 0, 0, -2, 10};
  // The dialog keeps only the address of the item, so the item must outlive it. Without an item
  // both the pointer and the count are empty, which leaves the width as the only thing wrong with
  // `flat`.
  auto dialog_of = [](const tirel_dialog_item *item, int32_t cx) {
    return tirel_dialog{"D", 0, 0, 0, 0, cx, 100, item, item ? 1 : 0};
  };
  const tirel_dialog flat = dialog_of(nullptr, 0), classless = dialog_of(&no_class, 100),
                     negative_item = dialog_of(&too_small, 100);
  const tirel_dialog countless{"D", 0, 0, 0, 0, 100, 100, nullptr, 2};
  struct Case {
    const char *what;
    std::function<int()> call;
  };
  // Each case breaks a single rule. For example the hot spot at x = 4 is refused for a pointer 4
  // wide, whose columns are 0 to 3, and a count of -1 is refused although the items are there.
  const Case cases[] = {
      {"menu id 0", [&] { return tirel_register_menu(0, &plain, 1); }},
      {"menu id above 65535", [&] { return tirel_register_menu(0x10000, &plain, 1); }},
      {"menu items missing", [&] { return tirel_register_menu(1, nullptr, 2); }},
      {"menu count negative", [&] { return tirel_register_menu(1, &plain, -1); }},
      {"submenu items missing", [&] { return tirel_register_menu(1, &broken_submenu, 1); }},
      {"menus nine deep", [&] { return tirel_register_menu(1, chain, 1); }},
      {"dialog missing", [&] { return tirel_register_dialog(100, nullptr); }},
      {"dialog width 0", [&] { return tirel_register_dialog(100, &flat); }},
      {"dialog items missing", [&] { return tirel_register_dialog(100, &countless); }},
      {"dialog item without class", [&] { return tirel_register_dialog(100, &classless); }},
      {"dialog item width -2", [&] { return tirel_register_dialog(100, &negative_item); }},
      {"icon width 0", [&] { return tirel_register_icon(1, 0, 4, pixels); }},
      {"icon 65 pixels high", [&] { return tirel_register_icon(1, 4, 65, pixels); }},
      {"icon pixels missing", [&] { return tirel_register_icon(1, 4, 4, nullptr); }},
      {"pointer hot spot right of it", [&] { return tirel_register_pointer(260, 4, 4, 4, 0, pixels); }},
      {"pointer hot spot above it", [&] { return tirel_register_pointer(260, 4, 4, 0, -1, pixels); }},
      {"pointer id 0", [&] { return tirel_register_pointer(0, 4, 4, 0, 0, pixels); }},
  };
  // The window system isn't running yet, so the result must be MALFORMED and not STARTED.
  for (const Case &c : cases) EXPECT_EQ(c.call(), TIREL_RESOURCE_MALFORMED) << c.what;
  start();
  // The refused calls named the ids of the defaults, so a partly stored resource would show up
  // here.
  EXPECT_TRUE(find_menu_resource(0, 1)->items.empty());
  EXPECT_EQ(find_dialog_resource(0, 100)->title, "Dialog");
  EXPECT_EQ(find_icon_resource(0, 1)->width, 16);
  EXPECT_EQ(find_pointer_resource(0, 260)->width, 16);
  EXPECT_EQ(find_menu_resource(0, 0), nullptr);
  // Eight deep is allowed.
  WinTerminate(1);
  EXPECT_EQ(tirel_register_menu(1, &chain[1], 1), TIREL_RESOURCE_DONE);
}

// The system menu button shows the frame's icon resource with FCF_ICON,
// and the plain bar without it.
TEST_F(PmResources, FramesWithFcfIconShowTheirIconInTheSystemMenuButton) {
  std::vector<uint32_t> icon(8 * 8, red);
  icon[0] = clear;  // the button's own face shows through
  ASSERT_EQ(tirel_register_icon(3, 8, 8, icon.data()), TIREL_RESOURCE_DONE);
  start();
  // Makes a visible frame with the given flags and icon id and gives its system menu button. The
  // frames are 200 wide and placed at 10, 300, 600 and 800, so none covers another's pixels.
  auto frame_with = [](ULONG flags, uint16_t icon_id, int32_t x) {
    FRAMECDATA data{sizeof(FRAMECDATA), flags, 0, icon_id};
    HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Icon", WS_VISIBLE, x, 400, 200, 120, 0, HWND_TOP,
                                 1, &data, nullptr);
    WinSendMsg(frame, WM_UPDATEFRAME, 0, 0);
    return WinWindowFromID(frame, FID_SYSMENU);
  };
  HWND registered = frame_with(FCF_TITLEBAR | FCF_SYSMENU | FCF_ICON, 3, 10);
  HWND standard = frame_with(FCF_TITLEBAR | FCF_SYSMENU | FCF_ICON, 1, 300);
  // Names icon 3, which is registered, but lacks FCF_ICON: the flag decides, not the id. The next
  // frame has the flag but names icon 9, which doesn't exist.
  HWND plain = frame_with(FCF_TITLEBAR | FCF_SYSMENU, 3, 600);
  HWND missing = frame_with(FCF_TITLEBAR | FCF_SYSMENU | FCF_ICON, 9, 800);
  // Paints the frames before their pixels are read. Peeking ends the loop when the queue is empty,
  // where WinGetMsg would wait.
  QueuedMessage m;
  while (WinPeekMsg(1, &m, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(1, &m);

  // The colours of a button's pixels from its top-left corner.
  auto colour = [](HWND button, int32_t x, int32_t y_from_top) {
    // The button's lower left corner in desktop coordinates, counted upwards. Its top row from the
    // top of the screen is the desktop height less origin.y and the button's height: with origin.y
    // 500 and a height of 20 that is 768 - 500 - 20 = 248.
    Point origin{0, 0};
    WinMapWindowPoints(button, HWND_DESKTOP, &origin, 1);
    WindowPos pos;
    WinQueryWindowPos(button, &pos);
    return tirel_test_pixel(origin.x + x, pm_desktop_height - origin.y - pos.cy + y_from_top);
  };
  WindowPos pos;
  ASSERT_TRUE(WinQueryWindowPos(registered, &pos));
  // The icon is centred, and in an odd height the spare row goes above it. For a button 21 high,
  // 13 rows are free, of which 13 / 2 = 6 lie below and 7 above, so top is 7.
  int32_t left = (pos.cx - 8) / 2, top = pos.cy - 8 - (pos.cy - 8) / 2;
  // One pixel right of the icon's corner, because the corner itself was made transparent.
  EXPECT_EQ(colour(registered, left + 1, top), 0xFF0000u);
  EXPECT_EQ(colour(registered, left + 7, top + 7), 0xFF0000u);
  // The button's face must show through the clear pixel, so it has the same colour as the button's
  // own corner.
  EXPECT_EQ(colour(registered, left, top), colour(registered, 0, 0)) << "transparent corner";
  EXPECT_NE(colour(registered, left - 1, top + 1), 0xFF0000u) << "icon is 8 wide";
  EXPECT_EQ(colour(standard, pos.cx / 2, pos.cy / 2), 0xFFFFFFu) << "the lambda's white stroke";
  EXPECT_EQ(colour(standard, 2, 2), 0x203050u) << "the default icon's edge";
  for (HWND bar : {plain, missing}) {
    EXPECT_NE(colour(bar, pos.cx / 2, pos.cy / 2), 0xFF0000u);
    // The bar is at least two rows thick at the centre and stands out from the face near the
    // corner. An icon that can't be found thus gives the same bar as a frame without FCF_ICON.
    EXPECT_EQ(colour(bar, pos.cx / 2, pos.cy / 2), colour(bar, pos.cx / 2, pos.cy / 2 - 1)) << "the bar";
    EXPECT_NE(colour(bar, pos.cx / 2, pos.cy / 2), colour(bar, 1, 1)) << "the bar";
  }
}

}  // namespace
}  // namespace pm_test
