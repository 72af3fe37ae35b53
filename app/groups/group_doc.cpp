#include "groups/group_doc.h"

namespace {

QString templateText(const QString& title, const QString& sentence) {
  return QStringLiteral("# ") + title + QStringLiteral("\n\n") + sentence + u'\n';
}

}  // namespace

namespace GroupDocs {

QString fileName(GroupDoc doc) {
  switch (doc) {
    case GroupDoc::contract: return QStringLiteral("CONTRACT.md");
    case GroupDoc::decisions: return QStringLiteral("DECISIONS.md");
    case GroupDoc::questions: return QStringLiteral("OPEN-QUESTIONS.md");
    case GroupDoc::board: return QStringLiteral("BOARD.md");
    case GroupDoc::events: return QStringLiteral("EVENTS.md");
  }
  return {};
}

QString key(GroupDoc doc) {
  switch (doc) {
    case GroupDoc::contract: return QStringLiteral("contract");
    case GroupDoc::decisions: return QStringLiteral("decisions");
    case GroupDoc::questions: return QStringLiteral("questions");
    case GroupDoc::board: return QStringLiteral("board");
    case GroupDoc::events: return QStringLiteral("events");
  }
  return {};
}

bool isAppendOnly(GroupDoc doc) { return doc == GroupDoc::decisions || doc == GroupDoc::events; }

std::optional<GroupDoc> from(const QString& text) {
  const QString lowered = text.toLower();
  for (GroupDoc doc : all)
    if (key(doc) == lowered) return doc;
  return std::nullopt;
}

QString seedText(GroupDoc doc) {
  switch (doc) {
    case GroupDoc::contract:
      return templateText(QStringLiteral("Contract"),
                          QStringLiteral("What this group has AGREED on: API shapes, names, protocol. "
                                         "Replace the content when it changes; this is not a log."));
    case GroupDoc::decisions:
      return templateText(QStringLiteral("Decisions"),
                          QStringLiteral("Append-only log of what was decided and WHY. Never rewrite an "
                                         "existing entry."));
    case GroupDoc::questions:
      return templateText(QStringLiteral("Open questions"),
                          QStringLiteral("What is waiting on someone. Remove an entry once it is answered "
                                         "\u2014 and record the answer in Decisions."));
    case GroupDoc::board:
      return templateText(QStringLiteral("Board"), QStringLiteral("Who is working on what right now."));
    case GroupDoc::events:
      return templateText(
          QStringLiteral("Events"),
          QStringLiteral("Facts OBSERVED by ambrel: who joined or left the group, and when two members "
                         "touched the same part of a file. Written by the app, not by an agent \u2014 if "
                         "it is here, it happened. To record a DECISION, use `decisions`."));
  }
  return {};
}

QStringList legacySeedText(GroupDoc doc) {
  switch (doc) {
    case GroupDoc::contract:
      return {templateText(QStringLiteral("Contrato"),
                           QStringLiteral("O que está ACORDADO entre as sessões deste grupo: formato de "
                                          "API, nomes, protocolo. Substitua o conteúdo quando mudar; isto "
                                          "não é log."))};
    case GroupDoc::decisions:
      return {templateText(QStringLiteral("Decisões"),
                           QStringLiteral("Log append-only do que foi decidido e POR QUÊ. Nunca reescrever "
                                          "entrada antiga."))};
    case GroupDoc::questions:
      return {templateText(QStringLiteral("Perguntas em aberto"),
                           QStringLiteral("O que está esperando alguém. Remova quando respondido \u2014 e "
                                          "registre a resposta em Decisões."))};
    case GroupDoc::board:
      return {templateText(QStringLiteral("Quadro"), QStringLiteral("Quem está fazendo o quê agora."))};
    case GroupDoc::events:
      return {templateText(
          QStringLiteral("Eventos"),
          QStringLiteral("Fatos OBSERVADOS pelo ambrel: quem entrou e saiu do grupo, e quando dois membros "
                         "mexeram no mesmo trecho de um arquivo. Escrito pelo app, não por agente \u2014 se "
                         "está aqui, aconteceu. Para registrar uma DECISÃO, use `decisions`."))};
  }
  return {};
}

}  // namespace GroupDocs
