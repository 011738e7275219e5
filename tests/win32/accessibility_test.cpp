// The window as a Windows screen reader meets it, through the system's accessibility API: the
// table's words on every control, Tab in the table's order, and every command from the keys.
#include <oleacc.h>

#include <iostream>
#include <vector>

#include "app/accessible_names.h"
#include "intervals/interval_panel.h"
#include "window_fixture.h"

namespace tc::wintest {
namespace {

struct AccessibilityTest : WindowTest {
  HWND at(const std::string& key) {
    Control* c = findByKey(form.window(), key);
    return c ? hwnd(*c) : nullptr;
  }
  // What a screen reader asks of the control's object.
  static std::string said(HWND h, bool description = false) {
    IAccessible* acc = nullptr;
    const HRESULT made = AccessibleObjectFromWindow(h, DWORD(OBJID_CLIENT), IID_IAccessible,
                                                    reinterpret_cast<void**>(&acc));
    if (FAILED(made) || !acc) return "<no object: " + std::to_string(unsigned(made)) + ">";
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    const HRESULT hr =
        description ? acc->get_accDescription(self, &text) : acc->get_accName(self, &text);
    std::string out = SUCCEEDED(hr) && text ? *win32::toUtf8(std::wstring(text)) : "";
    SysFreeString(text);
    acc->Release();
    return out;
  }
  // The status's words, without the no-break space that makes the same words new again.
  std::string statusWords() {
    std::string t = textOf(views->status());
    if (t.size() >= 2 && t.compare(t.size() - 2, 2, "\xC2\xA0") == 0) t.resize(t.size() - 2);
    return t;
  }
  void key(HWND to, UINT msg, WPARAM vk) {
    MSG m{to, msg, vk, 0, 0, {}};
    if (!views->preTranslate(m)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }
};

// Where the system gives the controls' objects (wine 8 gives none for these classes), their
// words; and always the invisible label right before each focus stop, which a reader that asks
// no object of a box takes as its name.
TEST_F(AccessibilityTest, EveryControlSaysTheTablesWords) {
  const bool objects = said(at("CodeBox")).find("<no object") == std::string::npos;
  if (!objects) std::cout << "No accessible objects here: the labels before the boxes are read.\n";
  int stops = 0;
  for (const AccessibleEntry& e : accessibleTable()) {
    HWND h = at(e.key);
    ASSERT_NE(h, nullptr) << e.key;
    if (objects) {
      const Control& c = *findByKey(form.window(), e.key);
      EXPECT_EQ(said(h), c.accessibleName()) << e.key;
      if (e.key.find("/Picture") == std::string::npos) {
        EXPECT_EQ(said(h), e.name) << e.key;
      }
      if (!e.description.empty()) {
        EXPECT_EQ(said(h, true), e.description) << e.key;
      }
    }
    if (e.focus < 0) continue;
    ++stops;
    HWND label = GetWindow(h, GW_HWNDPREV);
    wchar_t cls[16] = {};
    GetClassNameW(label, cls, 16);
    EXPECT_EQ(_wcsicmp(cls, L"Static"), 0) << e.key;
    EXPECT_EQ(textOf(label), e.name) << e.key;
    EXPECT_FALSE(IsWindowVisible(label)) << e.key;
  }
  EXPECT_EQ(stops, 53);
}

TEST_F(AccessibilityTest, APicturesNameFollowsTheTyping) {
  HWND onHours = at("interval3/onHours");
  selectAll(onHours);
  type(onHours, L"7");
  const bool objects = said(onHours).find("<no object") == std::string::npos;
  HWND shown = nullptr;
  for (THIImage* p : form.interval(3).pictures())
    if (IsWindowVisible(hwnd(*p))) shown = hwnd(*p);
  ASSERT_NE(shown, nullptr);
  // The model the object answers from, and the object where the system gives one.
  const char* want = "Интервал 3: отключение в 00:00, включение в 07:00";
  EXPECT_EQ(findByKey(form.window(), "interval3/PictureOffOn")->accessibleName(), want);
  EXPECT_EQ(shown, at("interval3/PictureOffOn"));
  if (objects) {
    EXPECT_EQ(said(shown), want);
  }
  // Said by the window's status too, which a reader is told has changed.
  EXPECT_EQ(statusWords(), want);
  EXPECT_TRUE(IsWindowVisible(views->status()));
  EXPECT_EQ(GetWindow(views->status(), GW_HWNDNEXT), nullptr) << "the status comes last";
  HWND correction = at("CorrectionBox");
  selectAll(correction);
  type(correction, L"-1");
  if (objects) {
    EXPECT_EQ(said(correction, true), "-2.6367 секунд в сутки");
  }
  EXPECT_EQ(statusWords(), "-2.6367 секунд в сутки");
}

// What a screen reader is told, as a hook on the process's events hears it: the status's events.
struct Heard {
  HWND status = nullptr;
  std::vector<DWORD> events;
};
Heard* heard = nullptr;
void CALLBACK hear(HWINEVENTHOOK, DWORD event, HWND h, LONG object, LONG child, DWORD, DWORD) {
  if (heard && h == heard->status && object == OBJID_CLIENT && child == CHILDID_SELF)
    heard->events.push_back(event);
}

// Each action is told once, as a changed name and a changed live region, and the status then
// holds the action's words: a mode, a limit, a refusal; a digit that changes nothing tells none.
TEST_F(AccessibilityTest, AReaderIsToldOfEachAnnouncementOnce) {
  constexpr DWORD kLiveRegionChanged = 0x8019;
  Heard got{views->status(), {}};
  heard = &got;
  HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, kLiveRegionChanged, nullptr, hear,
                                       GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  struct Case {
    const char* key;
    const wchar_t* keys;
    const char* words;  // nullptr: nothing to tell
  };
  const Case cases[] = {
      {"interval3/onHours", L"7", "Интервал 3: отключение в 00:00, включение в 07:00"},
      {"interval3/onMinutes", L"75", "59, наибольшее значение"},
      {"interval3/onMinutes", L"x", "Не принято: только цифры"},
      {"interval3/onHours", L"7", nullptr},
  };
  for (const Case& c : cases) {
    HWND box = at(c.key);
    selectAll(box);
    pump(20);
    got.events.clear();
    const std::string before = statusWords();
    type(box, c.keys);
    pump(50);
    const std::vector<DWORD> once = {DWORD(EVENT_OBJECT_NAMECHANGE), kLiveRegionChanged};
    if (c.words) {
      EXPECT_EQ(got.events, once) << c.key;
      EXPECT_EQ(statusWords(), c.words) << c.key;
    } else {
      EXPECT_EQ(got.events, std::vector<DWORD>{}) << c.key;
      EXPECT_EQ(statusWords(), before) << c.key;
    }
  }
  UnhookWinEvent(hook);
  heard = nullptr;
}

TEST_F(AccessibilityTest, TabWalksPanelByPanelThenResetCorrectionCodeAndSave) {
  showWindow();
  std::vector<HWND> stops;
  for (const AccessibleEntry& e : accessibleTable())
    if (e.focus >= 0 && IsWindowEnabled(at(e.key))) stops.push_back(at(e.key));
  ASSERT_EQ(stops.size(), 45u);  // the eight pulse entries wait for their boxes
  EXPECT_EQ(GetFocus(), stops.front());
  for (size_t i = 1; i < stops.size(); ++i) {
    key(GetFocus(), WM_KEYDOWN, VK_TAB);
    ASSERT_EQ(GetFocus(), stops[i]) << i << ": " << said(GetFocus());
  }
  key(GetFocus(), WM_KEYDOWN, VK_TAB);
  EXPECT_EQ(GetFocus(), stops.front());

  // Space ticks a box, and its pulse entry comes next.
  HWND box = at("interval2/pulseBox");
  SetFocus(box);
  key(box, WM_KEYDOWN, VK_SPACE);
  key(box, WM_KEYUP, VK_SPACE);
  pump(50);
  EXPECT_TRUE(form.interval(2).pulseBox().checked());
  key(GetFocus(), WM_KEYDOWN, VK_TAB);
  EXPECT_EQ(GetFocus(), at("interval2/pulse"));
}

// The menu of the system, seen and closed by a timer of the window's thread.
struct MenuSeen {
  static inline int items = 0;
  static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
    HWND menu = FindWindowW(L"#32768", nullptr);
    if (!menu || !IsWindowVisible(menu)) return;
    items = GetMenuItemCount(HMENU(SendMessageW(menu, MN_GETHMENU, 0, 0)));
    EndMenu();
  }
  static int during(const std::function<void()>& action) {
    items = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, &tick);
    action();
    KillTimer(nullptr, timer);
    return items;
  }
};

TEST_F(AccessibilityTest, EveryCommandIsWithinReachOfTheKeys) {
  showWindow();
  HWND box = at("interval4/pulseBox");
  SetFocus(box);
  EXPECT_EQ(MenuSeen::during([&] {
              press({VK_SHIFT, VK_F10});
              pump(300);
            }),
            2)
      << "Shift+F10: the two commands (the fixture has no day chart)";
  EXPECT_EQ(MenuSeen::during([&] { key(box, WM_KEYUP, VK_APPS); }), 2) << "the menu key";
  EXPECT_EQ(GetFocus(), box);

  // Enter on the save button asks for the file as a click does.
  const fs::path file = fs::temp_directory_path() / L"timercalc-keys.txt";
  fs::remove(file);
  HWND save = at("SaveButton");
  SetFocus(save);
  DialogUser::during([&] { key(save, WM_KEYDOWN, VK_RETURN); }, file.wstring(), IDCANCEL);
  EXPECT_TRUE(DialogUser::answered);
  EXPECT_EQ(DialogUser::filters,
            std::vector<std::wstring>{L"All"});  // the one type, as it is named
  EXPECT_TRUE(fs::exists(file));
  fs::remove(file);
}

}  // namespace
}  // namespace tc::wintest
