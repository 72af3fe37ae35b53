#include "tendrel/tendrel_usage_format.h"

namespace TendrelUsageFormat {
namespace {

struct Installed {
  std::function<QString(qint64)> tokens;
  std::function<QString(double)> cost;
};

Installed& installedForms() {
  static Installed forms;
  return forms;
}

}  // namespace

void install(std::function<QString(qint64)> tokens, std::function<QString(double)> cost) {
  installedForms() = {std::move(tokens), std::move(cost)};
}

QString tokens(qint64 count) { return installedForms().tokens ? installedForms().tokens(count) : QString::number(count); }

QString cost(double dollars) {
  return installedForms().cost ? installedForms().cost(dollars) : QLatin1Char('$') + QString::number(dollars, 'f', 2);
}

}  // namespace TendrelUsageFormat
