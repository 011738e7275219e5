/*
 * Builds the request for the configuration's save dialog and answers each execute event by asking
 * the platform's dialog: a chosen path leaves by output 0, while a cancel, an empty path or an
 * absent dialog leaves by output 1.
 */
#include "save/save_dialog.h"

namespace tc {

SaveDialogRequest configSaveDialogRequest() {
  SaveDialogRequest r;
  r.title = kSaveCaption;
  r.filter = "All|*.*";
  r.initialDir = ".";
  r.offeredName = kOfferedFileName;
  r.confirmOverwrite = true;
  r.folderMustExist = true;
  r.defaultExtension = "";
  return r;
}

THISaveDialog::THISaveDialog(Network& net, SaveDialogRequest settings)
    : Element(net), settings_(std::move(settings)) {
  addOutput();
  addOutput();
  addDataInput();
  addInput([this](TData& v) {
    // Work on a copy, so that the name offered for one event does not stay in the settings.
    SaveDialogRequest request = settings_;
    request.offeredName = din(0).read(v, settings_.offeredName).toStr();
    std::optional<std::string> path;
    if (SaveDialogPort* dialog = this->net().platform().saveDialog)
      path = dialog->askSavePath(request);
    if (path && !path->empty())
      out(0).fire(*path);
    else
      out(1).fire();
  });
}

}  // namespace tc
