// The open dialog of tests without a window: answers from a script (elements/ports.h).
#pragma once

#include "elements/ports.h"

namespace tc {

class ScriptedOpenDialog final : public OpenDialogPort, public ScriptedAnswers<OpenDialogRequest> {
 public:
  std::optional<std::string> askOpenPath(const OpenDialogRequest& request) override {
    return next(request);
  }
};

}  // namespace tc
