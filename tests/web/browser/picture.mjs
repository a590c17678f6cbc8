// Is a screenshot a real picture of the arena? The same idea as the desktop smoke test:
// colour statistics in the regions where the arena's parts sit on the 540 x 960 portrait
// screen, given as fractions of the picture so any drawing-buffer size reads the same.

const luminance = ([r, g, b]) => 0.2126 * r + 0.7152 * g + 0.0722 * b;
const distance = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);

/** The pixels of a region [x0, x1) x [y0, y1), in fractions of the picture. */
function* pixels(p, x0, y0, x1, y1) {
  const X0 = Math.floor(x0 * p.width), X1 = Math.ceil(x1 * p.width);
  const Y0 = Math.floor(y0 * p.height), Y1 = Math.ceil(y1 * p.height);
  for (let y = Y0; y < Y1; ++y)
    for (let x = X0; x < X1; ++x) {
      const i = (y * p.width + x) * 3;
      yield [p.rgb[i], p.rgb[i + 1], p.rgb[i + 2]];
    }
}

function mean(p, ...box) {
  const sum = [0, 0, 0];
  let n = 0;
  for (const c of pixels(p, ...box)) {
    sum[0] += c[0]; sum[1] += c[1]; sum[2] += c[2]; ++n;
  }
  return sum.map((s) => s / Math.max(n, 1));
}

function share(p, test, ...box) {
  let hits = 0, n = 0;
  for (const c of pixels(p, ...box)) {
    if (test(c)) ++hits;
    ++n;
  }
  return hits / Math.max(n, 1);
}

const f = (v) => v.toFixed(1);
const colour = (c) => `(${c.map((v) => Math.round(v)).join(', ')})`;

/** What is wrong with the picture as one of the arena, one sentence each; empty when nothing. */
export function arenaProblems(p) {
  const problems = [];
  // The plate fills the lower middle of the view; the backdrop shows along the top edge.
  const plate = mean(p, 60 / 540, 560 / 960, 480 / 540, 900 / 960);
  const backdrop = mean(p, 0, 0, 1, 16 / 960);
  if (luminance(plate) <= 150) problems.push(`the plate's region is dark (mean colour ${colour(plate)}), not the light floor`);
  if (distance(plate, backdrop) <= 12)
    problems.push(`the backdrop ${colour(backdrop)} looks like the plate ${colour(plate)}`);

  const seen = new Set();
  for (let i = 0; i + 2 < p.rgb.length; i += 3) seen.add((p.rgb[i] << 16) | (p.rgb[i + 1] << 8) | p.rgb[i + 2]);
  if (seen.size <= 200) problems.push(`the picture has only ${seen.size} colours`);

  // Riders are strongly coloured against the grey plate and the pale sky.
  const saturated = share(p, (c) => Math.max(...c) - Math.min(...c) > 80, 0, 120 / 960, 1, 1);
  if (saturated < 0.0005) problems.push(`no rider: only ${f(saturated * 100)} % of the view below the HUD is strongly coloured`);

  // "Level - N" at the top: light letters with a dark outline, which neither sky nor plate has.
  const hud = [150 / 540, 20 / 960, 390 / 540, 90 / 960];
  const dark = share(p, (c) => luminance(c) < 130, ...hud);
  const light = share(p, (c) => luminance(c) > 235, ...hud);
  if (dark < 0.01 || light < 0.01)
    problems.push(`no HUD text at the top: ${f(dark * 100)} % dark and ${f(light * 100)} % light pixels where the level's title sits`);
  return problems;
}
