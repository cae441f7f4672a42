// The decimal separator follows the browser's language, as the desktop follows
// its locale; the reader takes either mark whatever the language.
"use strict";
const {test, expect, openPage, control, form, shown} = require("./fixtures");

const LOCALES = [
  {locale: "ru-RU", flow: "12,5", kl: "0,00583090379008746", power: "1000"},
  {locale: "en-US", flow: "12.5", kl: "0.00583090379008746", power: "1000"},
];

for (const l of LOCALES) {
  test.describe(l.locale, () => {
    test.use({locale: l.locale});

    test(`numbers are written with the language's separator @both`, async ({page}) => {
      await openPage(page);
      const calculator = form(page, "BrinForm");
      const first = await shown(calculator);
      expect(first.rows[0]).toBe(l.flow);
      expect(first.rows[2]).toBe(l.kl);
      await expect(control(calculator, "LabeledEdit1")).toHaveValue(l.power);

      for (const typed of ["12,5", "12.5"]) {
        await control(calculator, "LabeledEdit2").fill(typed);
        await control(calculator, "Button1").click();
        const after = await shown(calculator);
        expect(after.rows.slice(0, 2)).toEqual(["10", "419"]);
        await expect(control(calculator, "LabeledEdit2")).toHaveValue(typed);  // left as typed
      }
      await control(calculator, "AllGroups").click();
      await expect(control(calculator, "GroupsTable").locator("tbody tr").first())
          .toContainText(l.locale === "ru-RU" ? "0,00583090379008746" : "0.00583090379008746");
    });
  });
}
