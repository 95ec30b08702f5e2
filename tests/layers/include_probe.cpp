// Compiled alone with the game's include flags; PROBE names the one header it includes.
#include PROBE
