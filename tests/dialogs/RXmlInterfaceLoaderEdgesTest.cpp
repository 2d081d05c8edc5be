// Descriptions of windows that once laid out or painted past the edge of int32 or held
// unbounded memory: whole runs of the random descriptions from their seeds.

#include "dialogs/InterfaceDescriptionMaker.h"

namespace
{
using RXmlInterfaceLoaderEdges = RInterfaceDescriptionTest;
}  // namespace

// Runs that once laid out sides and tree rows, or drew a menu bar's items, past the edge of int32.
TEST_F(RXmlInterfaceLoaderEdges, DescriptionsAtTheEdgeOfInt32LayOut)
{
  for (const uint32_t seed : {12000031u, 12000037u, 13000044u, 13000107u})
    BuildRandomWindows(seed, Seeding::WholeRun);
}

// Runs whose windows grew to content hundreds of thousands of pixels across and cached every
// control at its whole size.
TEST_F(RXmlInterfaceLoaderEdges, HostileSizesKeepMemoryBounded)
{
  for (const uint32_t seed : {13000119u})
    BuildRandomWindows(seed, Seeding::WholeRun);
}
