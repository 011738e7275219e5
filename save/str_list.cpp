#include "save/str_list.h"

#include "save/file_writer.h"

namespace tc {

THIStrList::THIStrList(Network& net, std::string failureCaption)
    : Element(net), failureCaption_(std::move(failureCaption)) {
  addOutput();
  addDataInput();
  addDataInput();
  addInput([this](TData&) {
    lines_.clear();
    out(0).fire();
  });
  addInput([this](TData& v) {
    const int32_t index = insertIndex(v);
    v = TData();  // the index is the event's value: it is not also the line
    if (index < -1 || int64_t(index) > int64_t(lines_.size())) return;
    std::string text = din(kLineText).read(v).toStr();
    size_t at = index == -1 ? lines_.size() : size_t(index);
    lines_.insert(lines_.begin() + std::ptrdiff_t(at), std::move(text));
    out(0).fire();
  });
  addInput([this](TData& v) { save(v); });
}

int32_t THIStrList::insertIndex(const TData& v) {
  switch (v.kind()) {
    case TData::Kind::Int:
    case TData::Kind::Real:
      return v.toInt();
    case TData::Kind::Str: {
      const std::string s = v.toStr();
      int32_t n = parseLeadingInt(s);
      return (n != 0 || (!s.empty() && s[0] == '0')) ? n : -1;
    }
    case TData::Kind::Empty:
      break;
  }
  return -1;
}

void THIStrList::save(TData& arriving) {
  const std::string path = din(kFileName).read(arriving).toStr();
  std::optional<std::string> error = writeLinesFile(path, lines_);
  if (!error) return;
  if (MessagePort* messages = net().platform().messages) {
    std::string shown = path.empty() ? std::string("Конфигурация не сохранена.")
                                     : "Конфигурация не сохранена в файл «" + path + "».";
    messages->showMessage(shown + "\nПричина: " + *error + ".", failureCaption_);
  }
}

}  // namespace tc
