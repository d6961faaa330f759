/*
 * The clock is the engine's, so a pace set here stays until onDestroy restores 1.0.
 */
#include "shell/table_pace.h"

#include "platform/engine.h"
#include "round/comfort_settings.h"

namespace razuzo {

void TablePace::apply() { engine().clock().setPace(ComfortSettings::speed(engine().settings())); }

void TablePace::onDestroy() { engine().clock().setPace(1.0); }

}  // namespace razuzo
