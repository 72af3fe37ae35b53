#include "platform/net/connection_room.h"

#include <gtest/gtest.h>

namespace {

using ConnectionRoom::Newcomer;
using ConnectionRoom::Untrusted;
using namespace std::chrono_literals;

// Untrusted connections, oldest first: "a" waits for a request while "A" is being answered.
std::vector<Untrusted> held(const char* peers, const char* states) {
  std::vector<Untrusted> out;
  for (std::size_t i = 0; peers[i]; ++i) out.push_back({QByteArray(1, peers[i]), states[i] == 'w'});
  return out;
}

TEST(ConnectionRoom, ChoosesTheOldestUntrustedConnectionTheNewcomerMayTake) {
  constexpr std::size_t none = 99;
  const struct {
    const char* name;
    const char* peers;   // one letter per connection, oldest first
    const char* states;  // 'w' waits for a request, 'a' is answered
    const char* peer;
    bool peerFull;
    Newcomer newcomer;
    std::size_t closed;
  } cases[] = {
      {"nothing held", "", "", "x", false, Newcomer::trusted, none},
      {"a stranger takes the oldest waiting one", "abc", "aww", "x", false, Newcomer::stranger, 1},
      {"a stranger never cuts an answer", "abc", "aaa", "x", false, Newcomer::stranger, none},
      {"a trusted one takes the oldest whatever it does", "abc", "aww", "x", false, Newcomer::trusted, 0},
      {"a stranger at its peer's cap takes its own peer's", "abcb", "waww", "b", true, Newcomer::stranger, 3},
      {"a trusted one at its peer's cap takes its own peer's", "abcb", "waww", "b", true, Newcomer::trusted, 1},
      {"at its peer's cap, another peer's frees nothing", "ac", "ww", "b", true, Newcomer::trusted, none},
      {"its own peer's answers when not at that peer's cap", "bbc", "aaa", "b", false, Newcomer::trusted, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::size_t> chosen = ConnectionRoom::toClose(held(c.peers, c.states), c.peer, c.peerFull, c.newcomer);
    EXPECT_EQ(chosen.value_or(none), c.closed);
  }
}

TEST(ConnectionRoom, PastTheCapTheOldestOfTheBusiestPeerMakesRoom) {
  constexpr std::size_t none = 99;
  const struct {
    const char* name;
    const char* peers;  // one letter per connection taken past the cap, oldest first
    std::size_t closed;
  } cases[] = {
      {"none held", "", none},
      {"one peer: its oldest", "aaa", 0},
      {"a lone connection outlives a flood from one peer", "paaaa", 1},
      {"of two busy peers, the busiest", "abbab b", 1},
      {"all alike: the oldest", "abc", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<QByteArray> peers;
    for (std::size_t i = 0; c.peers[i]; ++i)
      if (c.peers[i] != ' ') peers.push_back(QByteArray(1, c.peers[i]));
    EXPECT_EQ(ConnectionRoom::pastCapToClose(peers).value_or(none), c.closed);
  }
}

TEST(ConnectionRoom, AStrangersAnswerHasTheShorterDeadline) {
  const struct {
    bool trusted;
    std::chrono::seconds idle, stranger, deadline;
  } cases[] = {
      {true, 60s, 10s, 60s},
      {false, 60s, 10s, 10s},
      {false, 5s, 10s, 5s},  // never longer than a trusted answer's
  };
  for (const auto& c : cases)
    EXPECT_EQ(ConnectionRoom::answerDeadline(c.trusted, c.idle, c.stranger), c.deadline) << c.trusted << ' ' << c.idle.count();
}

}  // namespace
