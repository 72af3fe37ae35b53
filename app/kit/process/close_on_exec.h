// Marks the app's open files and sockets close-on-exec before a card's process starts.
#pragma once

namespace CloseOnExec {

// Files, folders, devices and sockets above descriptor 2 get FD_CLOEXEC; pipes and other kinds
// (eventfd, epoll and other anonymous inodes) keep their flags. Returns how many were newly marked.
int aplicar();

// In a forked child, before exec: closes every inherited descriptor above 2. Async-signal-safe.
void fecharHerdadosNoFilho();

}  // namespace CloseOnExec
