// Makes the app's one channel manager with the toolkit's folder chooser. Main thread, at start-up.
#pragma once

class ChannelManager;
class QObject;

namespace ChannelWiring {

ChannelManager* create(QObject* parent);

}  // namespace ChannelWiring
