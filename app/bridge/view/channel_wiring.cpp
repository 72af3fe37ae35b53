#include "bridge/view/channel_wiring.h"

#include "bridge/launch/channel_manager.h"
#include "bridge/view/folder_chooser_dialog.h"

namespace ChannelWiring {

ChannelManager* create(QObject* parent) {
  ChannelManager::Seams seams;
  seams.chooseFolder = FolderChooserDialog::choose;
  return new ChannelManager(std::move(seams), parent);
}

}  // namespace ChannelWiring
