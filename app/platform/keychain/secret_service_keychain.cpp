#include "platform/keychain/secret_service_keychain.h"

// GIO's headers name struct members `signals`: this file relies on QT_NO_KEYWORDS.
#include <libsecret/secret.h>

#include <optional>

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

namespace {

const SecretSchema* accountSchema() {
  static const SecretSchema schema = {
      "org.freedesktop.Secret.Generic",
      SECRET_SCHEMA_DONT_MATCH_NAME,
      {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
       {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

// One failure number for a GLib error: the service being away, locked, or answering nonsense.
int keychainFailureOf(const GError* error) {
  if (serviceAbsent(error)) return Keychain::Failure::unavailable;
  if (error->domain == SECRET_ERROR) {
    if (error->code == SECRET_ERROR_IS_LOCKED) return Keychain::Failure::locked;
    if (error->code == SECRET_ERROR_PROTOCOL) return Keychain::Failure::malformedReply;
  }
  if (error->domain == G_DBUS_ERROR &&
      (error->code == G_DBUS_ERROR_INVALID_SIGNATURE || error->code == G_DBUS_ERROR_INVALID_ARGS))
    return Keychain::Failure::malformedReply;
  return Keychain::Failure::refused;
}

Keychain::Item takeError(GError* error) {
  Keychain::Item item = Keychain::Item::failed(keychainFailureOf(error), QString::fromUtf8(error->message));
  g_error_free(error);
  return item;
}

struct Attributes {
  QByteArray service;
  QByteArray account;
  GHashTable* table = g_hash_table_new(g_str_hash, g_str_equal);
  Attributes(const QString& s, const QString& a) : service(s.toUtf8()), account(a.toUtf8()) {
    g_hash_table_insert(table, const_cast<char*>("service"), service.data());
    g_hash_table_insert(table, const_cast<char*>("account"), account.data());
  }
  ~Attributes() { g_hash_table_unref(table); }
  Attributes(const Attributes&) = delete;
  Attributes& operator=(const Attributes&) = delete;
};

// Every item of the service and account, locked ones included, secrets loaded where unlocked.
// No unlock is asked for. Null with `*error` set on failure.
GList* searchAll(SecretService* service, const Attributes& attributes, GError** error) {
  return secret_service_search_sync(service, accountSchema(), attributes.table,
                                    static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS),
                                    nullptr, error);
}

// The earliest-created item of a search (the one path order settles between equal times).
SecretItem* earliest(GList* items) {
  SecretItem* best = nullptr;
  for (GList* node = items; node; node = node->next) {
    auto* item = static_cast<SecretItem*>(node->data);
    if (!best) {
      best = item;
      continue;
    }
    const guint64 created = secret_item_get_created(item);
    const guint64 bestCreated = secret_item_get_created(best);
    if (created < bestCreated ||
        (created == bestCreated && qstrcmp(g_dbus_proxy_get_object_path(G_DBUS_PROXY(item)),
                                           g_dbus_proxy_get_object_path(G_DBUS_PROXY(best))) < 0))
      best = item;
  }
  return best;
}

// What a search found: nothing, the earliest item's bytes, or why it cannot be handed over.
// Any locked match makes the answer "locked": a key hidden behind a lock is still a key.
Keychain::Item answerOf(GList* items) {
  if (!items) return Keychain::Item::notFound();
  for (GList* node = items; node; node = node->next)
    if (secret_item_get_locked(static_cast<SecretItem*>(node->data)))
      return Keychain::Item::failed(Keychain::Failure::locked, QStringLiteral("the item is locked"));
  SecretValue* value = secret_item_get_secret(earliest(items));
  if (!value) return Keychain::Item::failed(Keychain::Failure::malformedReply, QStringLiteral("the item has no secret"));
  gsize length = 0;
  const gchar* bytes = secret_value_get(value, &length);
  Keychain::Item item = Keychain::Item::found(QByteArray(bytes, static_cast<qsizetype>(length)));
  secret_value_unref(value);
  return item;
}

void freeItems(GList* items) { g_list_free_full(items, g_object_unref); }

SecretService* connect(GError** error) {
  return secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, error);
}

// The keyring service this process's own calls started (none ran before the first of them), by
// the bus's unique name of its owner; empty while there is none. Main thread.
QString& startedByTheseCalls() {
  static QString owner;
  return owner;
}

// Who owns the service now: its unique bus name after the bus's address, empty when nobody does,
// or nothing when the bus cannot say (no bus, or no answer in time).
std::optional<QString> serviceOwner() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    g_clear_error(&error);
    return std::nullopt;
  }
  GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "GetNameOwner",
                                                g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(s)"),
                                                G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
  g_object_unref(bus);
  if (!reply) {
    const bool nobody = g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER);
    g_clear_error(&error);
    return nobody ? std::optional<QString>(QString()) : std::nullopt;
  }
  const gchar* owner = nullptr;
  g_variant_get(reply, "(&s)", &owner);
  // Unique names repeat from one bus to the next: the bus's address goes with it.
  QString name = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS") + u' ' + QString::fromUtf8(owner);
  g_variant_unref(reply);
  return name;
}

// Whether the service had no owner before a call: only the bus's own "no owner" counts, since a
// busy bus that answers late says nothing of a keyring the user runs.
bool surelyNotRunning() {
  const std::optional<QString> owner = serviceOwner();
  return owner && owner->isEmpty();
}

// A keyring that is locked or has no default collection, in a service that only this process's
// calls started, is no keyring the user runs: it is told as none running.
Keychain::Item asStartedByTheseCalls(Keychain::Item item, bool notRunningBefore) {
  QString& started = startedByTheseCalls();
  // Nothing to mark and nothing marked before: the answer stands without asking the bus again.
  if (!notRunningBefore && started.isEmpty()) return item;
  const QString owner = serviceOwner().value_or(QString());
  if (notRunningBefore && !owner.isEmpty()) started = owner;
  const bool oursLocked = !started.isEmpty() && owner == started &&
                          (item.code == Keychain::Failure::locked || item.code == Keychain::Failure::refused);
  if (item.status != Keychain::Item::Status::failed || !oursLocked) return item;
  return Keychain::Item::failed(Keychain::Failure::unavailable,
                                QStringLiteral("no keyring service was running (") + item.meaning + u')');
}

}  // namespace

Keychain::Item SecretServiceKeychain::readAccount(const QString& service, const QString& account) {
  // Calling the service starts one through D-Bus activation when none runs.
  const bool notRunningBefore = surelyNotRunning();
  return asStartedByTheseCalls(readRunning(service, account), notRunningBefore);
}

Keychain::Item SecretServiceKeychain::readRunning(const QString& service, const QString& account) {
  GError* error = nullptr;
  SecretService* secrets = connect(&error);
  if (!secrets) return takeError(error);
  const Attributes attributes(service, account);
  GList* items = searchAll(secrets, attributes, &error);
  g_object_unref(secrets);
  if (error) {
    freeItems(items);
    return takeError(error);
  }
  Item item = answerOf(items);
  freeItems(items);
  return item;
}

Keychain::Item SecretServiceKeychain::addAccount(const QString& service, const QString& account,
                                                 const QByteArray& data) {
  const bool notRunningBefore = surelyNotRunning();
  return asStartedByTheseCalls(addRunning(service, account, data), notRunningBefore);
}

Keychain::Item SecretServiceKeychain::addRunning(const QString& service, const QString& account,
                                                 const QByteArray& data) {
  GError* error = nullptr;
  SecretService* secrets = connect(&error);
  if (!secrets) return takeError(error);
  SecretCollection* collection =
      secret_collection_for_alias_sync(secrets, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
  if (!collection) {
    g_object_unref(secrets);
    return error ? takeError(error) : Item::failed(Failure::refused, QStringLiteral("no default collection"));
  }
  if (secret_collection_get_locked(collection)) {
    g_object_unref(collection);
    g_object_unref(secrets);
    return Item::failed(Failure::locked, QStringLiteral("the default collection is locked"));
  }
  const Attributes attributes(service, account);
  SecretValue* value = secret_value_new(data.constData(), data.size(), "application/octet-stream");
  // No REPLACE flag: an item added meanwhile by another writer is kept, and sorted out below.
  SecretItem* made = secret_item_create_sync(collection, accountSchema(), attributes.table, service.toUtf8().constData(),
                                             value, SECRET_ITEM_CREATE_NONE, nullptr, &error);
  secret_value_unref(value);
  g_object_unref(collection);
  if (!made) {
    g_object_unref(secrets);
    return takeError(error);
  }
  GList* items = searchAll(secrets, attributes, &error);
  if (error) {
    freeItems(items);
    g_object_unref(made);
    g_object_unref(secrets);
    return takeError(error);
  }
  // Two writers at once: the earliest item is the one in force, ours goes.
  SecretItem* first = earliest(items);
  if (first && g_list_length(items) > 1 &&
      qstrcmp(g_dbus_proxy_get_object_path(G_DBUS_PROXY(first)), g_dbus_proxy_get_object_path(G_DBUS_PROXY(made))) != 0)
    secret_item_delete_sync(made, nullptr, nullptr);
  Item item = answerOf(items);
  freeItems(items);
  g_object_unref(made);
  g_object_unref(secrets);
  return item;
}

bool SecretServiceKeychain::removeAccount(const QString& service, const QString& account) {
  GError* error = nullptr;
  SecretService* secrets = connect(&error);
  if (!secrets) {
    g_clear_error(&error);
    return false;
  }
  const Attributes attributes(service, account);
  secret_service_clear_sync(secrets, accountSchema(), attributes.table, nullptr, &error);
  g_object_unref(secrets);
  const bool failed = error != nullptr;
  g_clear_error(&error);
  return !failed;
}
