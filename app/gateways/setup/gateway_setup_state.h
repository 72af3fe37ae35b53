// What the gateway setup sheet holds (the base URL, key, name and two model ids as typed, the
// reachability and message tests' progress and results) and what it does with it: every change of
// the URL or the key clears both results; a test's answer is kept only while the inputs it was
// started with are still the ones shown; a preset fills the URL and, when blank, the name; Create
// makes a gateway vault from the normalised URL. Plain http to another machine is refused before
// anything is sent: both tests and Create stay off, since the agent would send the key in the
// clear. A plain value; main thread.
#pragma once

#include <QString>
#include <optional>

#include "gateways/gateway_preset.h"
#include "gateways/gateway_probe.h"
#include "vault/env_var.h"
#include "vault/env_vault.h"

class EnvVaultStore;

struct GatewaySetupState {
  QString url;
  QString chave;
  QString nome;
  QString modelo;
  QString modeloRapido;
  bool testando = false;
  std::optional<QString> resultado;
  bool deuCerto = false;
  std::optional<QString> aviso;
  bool provando = false;
  std::optional<QString> resultadoMensagem;
  bool mensagemOk = false;

  // The inputs a test started with; its answer applies only while they still stand.
  struct ReachStart {
    QString base;
    QString url;
    QString chave;
  };
  struct MessageStart {
    QString base;
    QString url;
    QString chave;
    QString modelo;
  };

  // Longer base URLs are not taken: no gateway address needs them, and each would be sent twice.
  static constexpr int kMaxUrlLength = 2048;

  // The normalised base URL, or none (also when longer than kMaxUrlLength).
  std::optional<QString> base() const;
  bool keyGiven() const { return !chave.trimmed().isEmpty(); }
  // The URL normalises to plain http on another machine.
  bool plainHttpRefused() const;
  // The URL names a user or a password, which nothing uses: the key has its own field.
  bool credentialsInUrl() const;
  bool podeTestar() const { return !testando && usable(); }
  bool podeProvar() const { return !provando && usable() && !modelo.isEmpty(); }
  bool podeCriar(bool storeReady) const { return storeReady && usable(); }

  // A change of the URL or the key clears the results; true when the text changed.
  bool editUrl(const QString& text);
  bool editKey(const QString& text);
  void invalidarTestes();
  // The preset's URL verbatim, its name when the name is blank; nothing for a preset without URL.
  void aplicar(const GatewayPreset& preset);
  // The clipboard's text trimmed replaces the key; nothing without text.
  void paste(const std::optional<QString>& clipboard);

  // Starts the reachability test (none when the URL does not normalise); sets the notice.
  std::optional<ReachStart> startReach();
  // Applies the answer unless the URL or key changed; true when the catalogue should refresh.
  bool finishReach(const ReachStart& start, const GatewayProbe::Reach& reach);
  std::optional<MessageStart> startMessage();
  void finishMessage(const MessageStart& start, const GatewayProbe::MessageResult& result);

  // The result lines of each table.
  static QString reachText(const GatewayProbe::Reach& reach);
  static bool reachPassed(const GatewayProbe::Reach& reach);
  static QString messageText(const GatewayProbe::MessageResult& result, bool reachPassed);

  // The trimmed name, or the localised default.
  QString vaultName() const;
  EnvPairList pairs() const;
  // Creates the gateway vault, fills it and returns it as stored (as created when it vanished).
  EnvVault criar(EnvVaultStore& store) const;

 private:
  bool usable() const { return base().has_value() && keyGiven() && !plainHttpRefused(); }
};
