#include "platform/keychain/secret_service_keychain.h"

// GIO's headers name struct members `signals`: this file relies on QT_NO_KEYWORDS.
#include <libsecret/secret.h>

namespace {

const SecretSchema* genericSchema() {
  // DONT_MATCH_NAME: the item's own schema name is not compared, only the attribute.
  static const SecretSchema schema = {
      "org.freedesktop.Secret.Generic",
      SECRET_SCHEMA_DONT_MATCH_NAME,
      {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

// No Secret Service on the bus, or no session bus at all: there is no item to find.
bool serviceAbsent(const GError* error) {
  if (error->domain == G_DBUS_ERROR) {
    switch (error->code) {
      case G_DBUS_ERROR_SERVICE_UNKNOWN:
      case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
      case G_DBUS_ERROR_NO_SERVER:
      case G_DBUS_ERROR_FILE_NOT_FOUND:
      case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
      case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
      case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
        return true;
      default:
        return false;
    }
  }
  return error->domain == G_IO_ERROR && error->code != G_IO_ERROR_PERMISSION_DENIED;
}

}  // namespace

Keychain::Item SecretServiceKeychain::read(const QString& service) {
  GError* error = nullptr;
  const QByteArray serviceName = service.toUtf8();
  SecretValue* value = secret_password_lookup_binary_sync(genericSchema(), nullptr, &error, "service",
                                                          serviceName.constData(), nullptr);
  if (error) {
    const Item item = serviceAbsent(error) ? Item::notFound()
                                           : Item::failed(error->code, QString::fromUtf8(error->message));
    g_error_free(error);
    if (value) secret_value_unref(value);
    return item;
  }
  if (!value) return Item::notFound();
  gsize length = 0;
  const gchar* bytes = secret_value_get(value, &length);
  Item item = Item::found(QByteArray(bytes, static_cast<qsizetype>(length)));
  secret_value_unref(value);
  return item;
}
