#include "catalog/finish_snapshot.h"

bool FinishSnapshot::isFromThisTurn() const { return at && turnStart && *at > *turnStart; }
