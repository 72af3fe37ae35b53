#include "vault/cloud_setup_form.h"

namespace CloudSetupForms {
namespace {

// The field takes the pasted value only when it is there and not empty.
void takePasted(QString& field, const QMap<QString, QString>& pairs, const char* key) {
  const auto found = pairs.constFind(QString::fromLatin1(key));
  if (found != pairs.constEnd() && !found->isEmpty()) field = *found;
}

void applyBedrockPaste(CloudSetupForm& form, const QMap<QString, QString>& pairs, const QStringList& prefixes) {
  takePasted(form.regiao, pairs, "AWS_REGION");
  takePasted(form.perfil, pairs, "AWS_PROFILE");
  takePasted(form.bearer, pairs, "AWS_BEARER_TOKEN_BEDROCK");
  takePasted(form.accessKey, pairs, "AWS_ACCESS_KEY_ID");
  takePasted(form.secretKey, pairs, "AWS_SECRET_ACCESS_KEY");
  takePasted(form.sessionToken, pairs, "AWS_SESSION_TOKEN");
  const auto model = pairs.constFind(QStringLiteral("ANTHROPIC_MODEL"));
  if (model == pairs.constEnd()) return;
  for (const QString& prefix : prefixes) {
    if (model->startsWith(prefix + u'.')) {
      form.prefixo = prefix;
      return;
    }
  }
}

}  // namespace

void aplicarEnv(CloudSetupForm& form, const QMap<QString, QString>& pairs, const QStringList& prefixes) {
  takePasted(form.modelo, pairs, "ANTHROPIC_MODEL");
  takePasted(form.modeloRapido, pairs, "ANTHROPIC_DEFAULT_HAIKU_MODEL");
  if (form.isBedrock()) {
    applyBedrockPaste(form, pairs, prefixes);
    return;
  }
  takePasted(form.regiao, pairs, "CLOUD_ML_REGION");
  takePasted(form.projeto, pairs, "ANTHROPIC_VERTEX_PROJECT_ID");
  takePasted(form.arquivoCredencial, pairs, "GOOGLE_APPLICATION_CREDENTIALS");
}

QString transformar(const CloudSetupForm& form, const QString& id) {
  if (!form.isBedrock()) return id;
  const QString prefix = form.prefixo + u'.';
  return id.startsWith(prefix) ? id : prefix + id;
}

}  // namespace CloudSetupForms
