#include <iostream>

#include "app/app_options.h"
#include "app/headless_runner.h"
#include "rules/money_text.h"

int main(int argc, char** argv) {
  razuzo::AppOptions options;
  if (auto status = razuzo::parseOptions(argc, argv, options)) return *status;

  razuzo::MoneyText::useUserLocale();
  if (!options.locale.empty() && !razuzo::MoneyText::useLocaleNamed(options.locale)) {
    std::cerr << "razuzo: no locale named " << options.locale << " on this machine; using the default\n";
  }
  if (!options.headless) {
    // The window arrives with the window backend; until then the game runs headless.
    std::cout << "razuzo: the window is not built yet, so the table plays headless"
              << (options.autoplay ? "" : " with autoplay") << ".\n";
    options.autoplay = true;
  }
  razuzo::HeadlessRunner runner(options, std::cout);
  return runner.run();
}
