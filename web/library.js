// The calls of web/app.cpp into the page (web/page.js).
mergeInto(LibraryManager.library, {
  tc_page_bind: function (binding) { TCPage.bind(JSON.parse(UTF8ToString(binding))); },
  tc_page_make: function (control) { TCPage.make(JSON.parse(UTF8ToString(control))); },
  tc_page_show: function (id, text, caret, selection, enabled, visible, checked) {
    TCPage.show(id, UTF8ToString(text), caret, selection, enabled, visible, checked);
  },
  tc_page_speak: function (id, name, description, focus) {
    TCPage.speak(id, UTF8ToString(name), UTF8ToString(description), focus);
  },
  tc_page_status: function (words) { TCPage.status(UTF8ToString(words)); },
  tc_page_picture: function (id, pixels, width, height) {
    TCPage.picture(id, TCPage.rgba(HEAPU8, pixels, width, height), width, height);
  },
  tc_page_icon: function (pixels, width, height) {
    TCPage.icon(TCPage.rgba(HEAPU8, pixels, width, height), width, height);
  },
  tc_page_order: function (id, children) {
    TCPage.order(id, UTF8ToString(children).split(',').map(Number));
  },
  tc_page_first_focus: function (id) {
    TCPage.firstFocus(id);
  },
  tc_page_ready: function (commands, commandTable, openCaption, writeCaption, inputLimit,
                          chartTitle) {
    TCPage.ready(commands, UTF8ToString(commandTable),
                 [UTF8ToString(openCaption), UTF8ToString(writeCaption)], inputLimit,
                 UTF8ToString(chartTitle));
  },
  tc_page_chart_changed: function () { TCPage.chartChanged(); },
  tc_page_message: function (text, caption) {
    TCPage.message(UTF8ToString(text), UTF8ToString(caption));
  },
  tc_page_timer_start: function (id, milliseconds) { TCPage.startTimer(id, milliseconds); },
  tc_page_timer_cancel: function (id) { TCPage.cancelTimer(id); },
  tc_page_download: function (name, bytes, length) {
    return TCPage.download(UTF8ToString(name), HEAPU8.slice(bytes, bytes + length)) ? 1 : 0;
  },
});
