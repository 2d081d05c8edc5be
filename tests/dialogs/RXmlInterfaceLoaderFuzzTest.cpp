// Bounded random descriptions of windows: building one throws nothing but RException, and
// the window built from it lays out, paints and closes.

#include "dialogs/InterfaceDescriptionMaker.h"

namespace
{
using RXmlInterfaceLoaderFuzz = RInterfaceDescriptionTest;
}  // namespace

TEST_F(RXmlInterfaceLoaderFuzz, RandomDescriptionsBuildWindowsOrReport)
{
  BuildRandomWindows(FuzzSeed(20261227u), Seeding::PerRound, 240);
}

