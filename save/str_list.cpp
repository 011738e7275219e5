/*
 * Keeps an ordered list of lines that events clear, fill and write to a file. Cleared strings move
 * to a spare stock that later inserts draw from, and a failed write is told through the platform's
 * message port, if there is one.
 */
#include "save/str_list.h"

#include "save/file_io.h"

namespace tc {

THIStrList::THIStrList(Network& net, std::string failureCaption)
    : Element(net), failureCaption_(std::move(failureCaption)) {
  reservePoints(3, 1, 2, 0);
  addOutput();
  addDataInput();
  addDataInput();
  // The order of these calls must match kClear, kInsert and kSave.
  addInput<&THIStrList::clear>();
  addInput<&THIStrList::insert>();
  addInput<&THIStrList::save>();
}

void THIStrList::clear(Event&) {
  // The lines' buffers are kept for the next fill, so refilling allocates nothing.
  while (!lines_.empty()) {
    spare_.push_back(std::move(lines_.back()));
    lines_.pop_back();
  }
  out(0).fire();
}

void THIStrList::insert(Event& event) {
  const int32_t index = insertIndex(event.value());
  event.take();  // the index is the event's value: it is not also the line
  // An index equal to the size is allowed and appends.
  if (index < -1 || int64_t(index) > int64_t(lines_.size())) return;
  const TData& text = din(kLineText).read(event);
  std::string line;
  if (!spare_.empty()) {
    line = std::move(spare_.back());
    spare_.pop_back();
  }
  // A spare line may still hold old text, and appendTo adds to what is there.
  line.clear();
  text.appendTo(line);
  size_t at = index == -1 ? lines_.size() : size_t(index);
  lines_.insert(lines_.begin() + std::ptrdiff_t(at), std::move(line));
  out(0).fire();
}

int32_t THIStrList::insertIndex(const TData& v) {
  switch (v.kind()) {
    case TData::Kind::Int:
    case TData::Kind::Real:
      return v.toInt();
    case TData::Kind::Str: {
      const std::string& s = v.str();
      int32_t n = parseLeadingInt(s);
      // A 0 counts only when the text begins with that digit: "0" gives 0, while "abc" and the
      // empty string give -1, which appends.
      return (n != 0 || (!s.empty() && s[0] == '0')) ? n : -1;
    }
    case TData::Kind::Empty:
      break;
  }
  return -1;
}

void THIStrList::save(Event& event) {
  const std::string path = din(kFileName).read(event).toStr();
  std::optional<std::string> error = writeLinesFile(path, lines_);
  if (!error) return;
  if (MessagePort* messages = net().platform().messages) {
    std::string shown = path.empty() ? std::string("Конфигурация не сохранена.")
                                     : "Конфигурация не сохранена в файл «" + path + "».";
    messages->showMessage(shown + "\nПричина: " + *error + ".", failureCaption_);
  }
}

}  // namespace tc
