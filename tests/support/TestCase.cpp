#include "support/TestCase.h"
#include "support/ModalWatcher.h"

#include "platform/core/Random.h"
#include "platform/gui/Prompts.h"

void TestCase::resetPlatform()
{
    platform::Prompts::resetForTesting();
    platform::FileDialog::resetForTesting();
    platform::setRandomIndexForTesting({});
    modal::endTest();
}
