#pragma once
// The bin: shows its open picture while a backpack item hovers over it, the closed one otherwise.
#include "platform/core/Component.h"

namespace Vantorel {

class DeleteButton final : public platform::Component {
  public:
    PLATFORM_TYPE()

    void OpenBin(bool value);

  private:
    platform::Ref<platform::GameObject> _openIcon;
    platform::Ref<platform::GameObject> _closedIcon;
};

}  // namespace Vantorel
