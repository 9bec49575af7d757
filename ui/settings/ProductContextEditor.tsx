// What the user sells. Every keystroke shows at once; the owner saves the whole context after a
// quiet second. Competitors and value propositions are lists of up to five entries.
import { Plus, X } from "lucide-react";
import { useId } from "react";
import { useTranslation } from "react-i18next";
import type { ProductContext } from "../api/settings";
import { useUiLanguage } from "../i18n/use-ui-language";
import { FieldLabel, LimitNote, TextArea, TextInput } from "./fields";
import { screenText } from "./screen-texts";
import { MAX_LIST_ENTRIES, TEXT_LIMITS } from "./settings-record";

type ListKey = "competitors" | "valueProps";
type TextKey = "company" | "product" | "industry" | "pricing";

export function ProductContextEditor({
  context,
  onEdit,
}: {
  context: ProductContext | undefined;
  onEdit(part: Partial<ProductContext>): void;
}) {
  const { t } = useTranslation("settings");
  const language = useUiLanguage();
  const ids = useId();
  const value = (key: TextKey) => context?.[key] ?? "";
  const setText = (key: TextKey, text: string) => onEdit({ [key]: text });
  const tooLong = (key: TextKey) => value(key).length >= TEXT_LIMITS[key];
  const limitText = (key: TextKey) => screenText(language, "tooLong", { limit: TEXT_LIMITS[key] });

  const textField = (key: TextKey, label: string, placeholder: string) => (
    <div>
      <FieldLabel htmlFor={`${ids}-${key}`}>{label}</FieldLabel>
      <TextInput
        id={`${ids}-${key}`}
        value={value(key)}
        maxLength={TEXT_LIMITS[key]}
        placeholder={placeholder}
        onChange={(event) => setText(key, event.target.value)}
      />
      <LimitNote show={tooLong(key)} text={limitText(key)} />
    </div>
  );

  return (
    <div className="space-y-4">
      <div className="grid gap-4 sm:grid-cols-2">
        {textField("company", t("sections.product.company"), t("sections.product.companyPlaceholder"))}
        {textField("industry", t("sections.product.industry"), t("sections.product.industryPlaceholder"))}
      </div>
      <div>
        <FieldLabel htmlFor={`${ids}-product`}>{t("sections.product.productService")}</FieldLabel>
        <TextArea
          id={`${ids}-product`}
          rows={2}
          value={value("product")}
          maxLength={TEXT_LIMITS.product}
          placeholder={t("sections.product.productPlaceholder")}
          onChange={(event) => setText("product", event.target.value)}
        />
        <LimitNote show={tooLong("product")} text={limitText("product")} />
      </div>
      {textField("pricing", t("sections.product.pricing"), t("sections.product.pricingPlaceholder"))}
      <EntryList
        label={t("sections.product.competitors")}
        addLabel={t("sections.product.addCompetitor")}
        entries={context?.competitors ?? []}
        placeholder={(n) => screenText(language, "competitorPlaceholder", { n })}
        limit={TEXT_LIMITS.competitor}
        listKey="competitors"
        onEdit={onEdit}
      />
      <EntryList
        label={t("sections.product.valueProps")}
        addLabel={t("sections.product.addValueProp")}
        entries={context?.valueProps ?? []}
        placeholder={(n) => screenText(language, "valuePropPlaceholder", { n })}
        limit={TEXT_LIMITS.valueProp}
        listKey="valueProps"
        onEdit={onEdit}
      />
    </div>
  );
}

function EntryList({
  label,
  addLabel,
  entries,
  placeholder,
  limit,
  listKey,
  onEdit,
}: {
  label: string;
  addLabel: string;
  entries: string[];
  placeholder(n: number): string;
  limit: number;
  listKey: ListKey;
  onEdit(part: Partial<ProductContext>): void;
}) {
  const language = useUiLanguage();
  // The whole new list, as shown: laid over a record read again meanwhile, it keeps what the user sees.
  const edit = (change: (list: string[]) => string[]) => onEdit({ [listKey]: change(entries) });

  return (
    <div>
      <FieldLabel>{label}</FieldLabel>
      <div className="space-y-2">
        {entries.map((entry, index) => (
          <div key={index} className="flex items-center gap-2">
            <TextInput
              aria-label={placeholder(index + 1)}
              value={entry}
              maxLength={limit}
              placeholder={placeholder(index + 1)}
              onChange={(event) => {
                const text = event.target.value;
                edit((list) => list.map((item, at) => (at === index ? text : item)));
              }}
            />
            <button
              type="button"
              aria-label={`${screenText(language, "removeEntry")} ${placeholder(index + 1)}`}
              onClick={() => edit((list) => list.filter((_, at) => at !== index))}
              className="rounded-lg p-2 text-muted-foreground transition-colors hover:bg-destructive/10 hover:text-destructive"
            >
              <X className="size-4" aria-hidden />
            </button>
          </div>
        ))}
        {entries.length < MAX_LIST_ENTRIES && (
          <button
            type="button"
            onClick={() => edit((list) => [...list, ""])}
            className="flex items-center gap-1.5 rounded-lg px-2 py-1.5 text-sm font-medium text-primary transition-colors hover:bg-primary/10"
          >
            <Plus className="size-4" aria-hidden />
            {addLabel}
          </button>
        )}
      </div>
    </div>
  );
}
