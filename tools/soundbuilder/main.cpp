// Writes the level's music into the folder given on the command line.

#include "Music.h"
#include "ProductWriter.h"

int main(int argc, char** argv) {
  using namespace Content;
  return RunBuilder(argc, argv,
                    {{"LevelOne.wav", [] { return EncodeImaAdpcmWav(RenderLevelMusic()); }}});
}
