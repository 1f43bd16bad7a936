// The backend's checks of the forms a client posts.
#include <string>

#include "fuzz_input.h"
#include "server/form_checks.h"

using namespace pourly;

// The same text serves as a whole form and as a single field. A FormError is a proper refusal; an
// accepted player name must come back unchanged, and an accepted number must survive being printed
// and read again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string body(fuzz::AsText(data, size));
  server::FormFields fields = server::ParseFormBody(body);
  fuzz::Refusing<server::FormError>([&] { server::CheckScoreUpload(fields); });
  fuzz::Refusing<server::FormError>([&] { server::CheckDeviceRegistration(fields); });
  fuzz::Refusing<server::FormError>([&] {
    std::string player = server::CheckPlayer(body);
    if (player != body) __builtin_trap();
  });
  fuzz::Refusing<server::FormError>([&] {
    std::int32_t value = server::CheckInt32(body, "score");
    if (server::CheckInt32(std::to_string(value), "score") != value) __builtin_trap();
  });
  return 0;
}
