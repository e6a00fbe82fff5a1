/*
 * Sets up by hand what the calculation and results procedures need when start-up has not run, and
 * supplies the worked example they are tested with.
 */
#include "support/calc_run.h"

#include <algorithm>

#include "text/arithmetic.h"

namespace plovenka::test {

CalcRun::CalcRun(std::string_view keys) : run(keys) {
  run.console.failures().install([this](Failure& failure) {
    // Recording comes before the skip, since the skipped operation leaves no other trace in codes.
    codes.push_back(number(failure.code));
    return Answer::Skip;
  });
  p.barvaTextu = 7;
  app.log.open("plovenka.log");
}

std::vector<std::string> CalcRun::logFrom(std::string_view first) const {
  const auto all = log();
  // Without a matching line the result is empty.
  return {std::find(all.begin(), all.end(), first), all.end()};
}

float cm(float centimetres) {
  // Divides in Wide and rounds to single once, at the end.
  return toSingle(Wide{centimetres} / 100);
}

void workedExample(Projekt& p) {
  p.delkaHlavy = cm(20), p.sirkaHlavy = cm(15), p.vyskaHlavy = cm(25);
  p.prumerKrku = cm(12), p.vyskaKrku = cm(10);
  p.vyskaTela = cm(60), p.sirkaTela = cm(35), p.hloubkaTela = cm(20);
  p.prumerRukyMax = cm(10), p.prumerRukyMin = cm(6), p.delkaRuky = cm(65);
  p.delkaDlane = cm(18), p.sirkaDlane = cm(9), p.vyskaDlane = cm(3);
  p.prumerNohyMax = cm(18), p.prumerNohyMin = cm(9), p.delkaNohy = cm(85);
  p.delkaChodidla = cm(26), p.sirkaChodidla = cm(10), p.vyskaChodidla = cm(8);
  // With 0 the volume comes from the measurements above, not from a given one.
  p.vlastniObjem = 0;
  p.hmotnost = 70, p.gravitacniZrychleni = 9.81f, p.hustotaVody = 998.2f;
}

}  // namespace plovenka::test
