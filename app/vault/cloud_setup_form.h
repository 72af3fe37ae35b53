// The fields of the cloud vault setup form (a Bedrock or a Vertex vault being made), and the two
// rules that fill them: pasted environment pairs laid over the form, and the Bedrock
// cross-region prefix put before a model id picked from a list. Values only; any thread.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include "vault/vault_kind.h"

struct CloudSetupForm {
  VaultKind kind = VaultKind::bedrock;  // any kind other than bedrock is a Vertex form
  QString nome;
  QString regiao;
  QString modelo;
  QString modeloRapido;
  QString prefixo = QStringLiteral("us");
  QString perfil;
  QString bearer;
  QString accessKey;
  QString secretKey;
  QString sessionToken;
  QString projeto;
  QString arquivoCredencial;

  bool isBedrock() const { return kind == VaultKind::bedrock; }
  bool operator==(const CloudSetupForm&) const = default;
};

namespace CloudSetupForms {

// Each field of the form's provider takes the pasted value of its key when that value is not
// empty, unchanged; the others keep theirs. On a Bedrock form a pasted ANTHROPIC_MODEL (even
// empty) also picks the first of `prefixes` that the model id starts with, followed by ".".
void aplicarEnv(CloudSetupForm& form, const QMap<QString, QString>& pairs, const QStringList& prefixes);
// A picked model id: on a Bedrock form with the form's prefix and "." before it, unless it starts
// so already; on a Vertex form unchanged.
QString transformar(const CloudSetupForm& form, const QString& id);

}  // namespace CloudSetupForms
