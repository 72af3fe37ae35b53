// Where a talk or a capture goes, and where the reply shown came from: the built-in chat over the
// Messages API, or the agent sessions.
#pragma once

enum class ResponseSource { talk, cc };
