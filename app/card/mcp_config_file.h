// Keeps a card's MCP configuration document off the command line: the document (which can carry
// MCP server keys) goes into a file of mode 0600 under ~/.ambrel/mcp/, the argument becomes its
// path, and the file is removed when this object goes (the card's process has ended).
#pragma once

#include <QString>
#include <QStringList>

class McpConfigFile {
 public:
  McpConfigFile() = default;
  ~McpConfigFile() { remove(); }
  McpConfigFile(const McpConfigFile&) = delete;
  McpConfigFile& operator=(const McpConfigFile&) = delete;

  // Replaces the document after "--mcp-config" with the path of a file holding it. Without the
  // flag the list is unchanged; when the file cannot be written the flag and document are dropped.
  QStringList externalise(const QStringList& args);
  void remove();

  QString path() const { return path_; }
  static QString folder();

 private:
  QString path_;
};
