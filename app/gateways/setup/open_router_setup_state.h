// What the OpenRouter setup sheet holds (the key as typed, the two model ids, the key test's
// progress and result) and what it does with it: the key test's outcome kept only while the key
// is still the one tested, the result texts, and the vault it creates (kind openRouter, the
// gateway template's variables pointed at the OpenRouter API root). A plain value; main thread.
#pragma once

#include <QString>
#include <optional>

#include "gateways/open_router_key_probe.h"
#include "vault/env_var.h"
#include "vault/env_vault.h"

class EnvVaultStore;

struct OpenRouterSetupState {
  static inline const QString kDefaultModel = QStringLiteral("anthropic/claude-sonnet-4.5");
  static inline const QString kDefaultFastModel = QStringLiteral("anthropic/claude-haiku-4.5");

  QString chave;
  QString modelo = kDefaultModel;
  QString modeloRapido = kDefaultFastModel;
  bool testando = false;
  std::optional<QString> resultado;
  bool deuCerto = false;

  // The key without surrounding white space and line breaks.
  QString trimmedKey() const { return chave.trimmed(); }
  bool canTest() const { return !testando && !trimmedKey().isEmpty(); }
  bool canCreate(bool storeReady) const { return storeReady && !trimmedKey().isEmpty(); }

  // Any change of the key clears the last result (a running test keeps running).
  void editKey(const QString& key);
  // The clipboard's text trimmed; nothing without text.
  void paste(const std::optional<QString>& clipboard);
  // Starts a test: returns the key exactly as entered, which the outcome is checked against.
  QString startTest();
  // The outcome of the test of `testedKey`; discarded when the key changed meanwhile.
  void finishTest(const QString& testedKey, const OpenRouterKeyProbe::Result& result);

  // "unauthorized", "malformed", "transport", "badStatus(500)".
  static QString failureName(const OpenRouterKeyProbe::Failure& failure);
  // ANTHROPIC_BASE_URL (the OpenRouter API root), the trimmed key, an empty ANTHROPIC_API_KEY,
  // model discovery on, then the two models when not empty.
  EnvPairList pairs() const;
  // Creates the vault with the default name, fills it and returns it as stored.
  EnvVault criar(EnvVaultStore& store) const;
};
