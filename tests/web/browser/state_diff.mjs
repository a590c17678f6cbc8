// Where two state snapshots differ, leaf by leaf, as "path: native a, browser b".

/** Every differing leaf between `a` (native) and `b` (browser), in document order. */
export function differences(a, b, at = '', out = []) {
  const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
  if (isObject(a) && isObject(b)) {
    for (const key of Object.keys(a)) {
      if (key in b) differences(a[key], b[key], `${at}.${key}`, out);
      else out.push(`${at}.${key}: only native has it`);
    }
    for (const key of Object.keys(b)) if (!(key in a)) out.push(`${at}.${key}: only the browser has it`);
    return out;
  }
  if (Array.isArray(a) && Array.isArray(b)) {
    if (a.length !== b.length) out.push(`${at}: ${a.length} entries native, ${b.length} in the browser`);
    for (let i = 0; i < Math.min(a.length, b.length); ++i) {
      // Name the scene object a difference belongs to.
      const name = isObject(a[i]) && typeof a[i].name === 'string' ? `(${a[i].name})` : '';
      differences(a[i], b[i], `${at}[${i}]${name}`, out);
    }
    return out;
  }
  if (a === b) return out;
  let line = `${at || '(top)'}: native ${JSON.stringify(a)}, browser ${JSON.stringify(b)}`;
  if (typeof a === 'number' && typeof b === 'number') line += ` (by ${Math.abs(a - b).toPrecision(3)})`;
  out.push(line);
  return out;
}
