// pam_test_password: a PAM module for the tests whose auth step asks for the password through the
// conversation and succeeds only for the one given as `password=…` (in square brackets when it
// holds spaces); `delay=N` waits N seconds first. It starts no process: a child forked from the
// PAM thread of a sanitizer build can inherit the allocator's lock held by another thread, and
// then spins on it for ever.
#include <security/pam_ext.h>
#include <security/pam_modules.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

struct Rule {
  const char* password = nullptr;
  long delaySeconds = 0;
};

Rule ruleOf(int argc, const char** argv) {
  Rule rule;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "password=", 9) == 0) rule.password = argv[i] + 9;
    if (std::strncmp(argv[i], "delay=", 6) == 0) rule.delaySeconds = std::strtol(argv[i] + 6, nullptr, 10);
  }
  return rule;
}

void waitSeconds(long seconds) {
  timespec left{seconds, 0};
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace

extern "C" int pam_sm_authenticate(pam_handle_t* handle, int, int argc, const char** argv) {
  const Rule rule = ruleOf(argc, argv);
  if (rule.delaySeconds > 0) waitSeconds(rule.delaySeconds);
  const char* typed = nullptr;
  if (pam_get_authtok(handle, PAM_AUTHTOK, &typed, nullptr) != PAM_SUCCESS || !typed) return PAM_AUTH_ERR;
  return rule.password && std::strcmp(typed, rule.password) == 0 ? PAM_SUCCESS : PAM_AUTH_ERR;
}

extern "C" int pam_sm_setcred(pam_handle_t*, int, int, const char**) { return PAM_SUCCESS; }
