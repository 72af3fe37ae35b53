// The gateway setup sheet's model fields over a 5,000-model gateway: what a catalogue change costs
// both fields above reading the list, and how long the list button's menu takes to open.
#pragma once

class QTextStream;

void benchGatewayFields(QTextStream& out, int rounds);
