// The message list and its expiry rule.
#include "foundation/messages.hpp"

#include <algorithm>

// Keeps the timed texts in one shared list: pushes append, sorting orders by start time, and
// expiry removes what has run out. Expiry does not depend on the list being sorted.
std::vector<OnScreenMessage> messageList;

void pushMessage(OnScreenMessage message) { messageList.push_back(std::move(message)); }

void pushMessage(const std::string& text, double start, double duration) {
  pushMessage(OnScreenMessage{text, start, duration});
}

void sortMessages() {
  std::stable_sort(messageList.begin(), messageList.end(),
                   [](const OnScreenMessage& a, const OnScreenMessage& b) { return a.start < b.start; });
}

// The comparison is strict, so a message with start 10 and duration 0 survives a call with now at
// 10 and goes at the first later time.
void expireMessages(double now) {
  messageList.erase(std::remove_if(messageList.begin(), messageList.end(),
                                   [now](const OnScreenMessage& m) { return now > m.start + m.duration; }),
                    messageList.end());
}
