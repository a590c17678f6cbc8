/*
 * Turns a kind of fall into text; values outside the enum read "edge".
 */
#include "characters/match_tally.hpp"

const char* FallName(MatchTally::Fall how) {
  switch (how) {
    case MatchTally::Fall::cutOut: return "cutOut";
    case MatchTally::Fall::stayCut: return "stayCut";
    case MatchTally::Fall::edge: return "edge";
  }
  return "edge";
}
