// The browser every page test and measurer drives: Debian's chromium (or POGOSAW_CHROMIUM),
// headless, drawing WebGL 2 in software. playwright-core is loaded only when a browser is
// launched, so a test can skip with a reason before it is installed.
export const chromiumPath = process.env.POGOSAW_CHROMIUM || '/usr/bin/chromium';

export async function launchChromium() {
  const { chromium } = await import('playwright-core');
  return chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    // Software WebGL 2; the sandbox cannot start as root.
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])],
  });
}
